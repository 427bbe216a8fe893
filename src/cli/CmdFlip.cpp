// zelvane-cli flip-horizontal / flip-vertical IN OUT: the Image menu's flips on a file.

#include "cli/Cli.h"
#include "core/fimage.h"
#include "geometry/Flip.h"

namespace {

// Both flips share this body; the tool's Direct function does the work with a null second
// argument, and progress is ignored.
int RunFlip(const TCliArgs& args, const TToolInfo& tool) {
    args.ExpectPositionals(2);
    return CliTransform(
        args.Positionals()[0], args.Positionals()[1], tool.Name,
        [&](TFImage& image, const TProgress&) { return tool.Direct(image, nullptr); });
}

// One adapter per direction, because a registered command must be a plain function taking only the
// arguments.
int RunFlipHorizontal(const TCliArgs& args) {
    return RunFlip(args, FlipHorizontalToolInfo);
}

int RunFlipVertical(const TCliArgs& args) {
    return RunFlip(args, FlipVerticalToolInfo);
}

const TCliRegistrar horizontal{
    ToolCommand(FlipHorizontalToolInfo, "mirror an image from left to right",
                "usage: zelvane-cli flip-horizontal IN OUT\n",
                "Works on 16-bit and float grey, 24-bit and 48-bit colour images.\n", {}, {},
                RunFlipHorizontal)};

const TCliRegistrar vertical{ToolCommand(
    FlipVerticalToolInfo, "mirror an image from top to bottom",
    "usage: zelvane-cli flip-vertical IN OUT\n",
    "Works on 16-bit and float grey, 24-bit and 48-bit colour images.\n", {}, {}, RunFlipVertical)};

} // namespace
