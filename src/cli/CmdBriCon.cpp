// zelvane-cli bricon IN OUT --brightness B --contrast C: the Brightness and Contrast dialog's OK.

#include "adjust/BriCon.h"
#include "cli/Cli.h"
#include "core/fimage.h"

namespace {

// Both parameters are parsed and range-checked before the input is opened, so a bad value stops
// the command before any file is read or written; progress is not reported.
int RunBriCon(const TCliArgs& args) {
    args.ExpectPositionals(2);
    TBriConParams params;
    params.Brightness = static_cast<int>(args.Param(BriConParams[0]));
    params.Contrast = static_cast<int>(args.Param(BriConParams[1]));
    return CliTransform(
        args.Positionals()[0], args.Positionals()[1], BriConToolInfo.Name,
        [&](TFImage& image, const TProgress&) { return ApplyBriCon(image, params); });
}

// No extra options are listed, because --brightness and --contrast come from the tool's parameter
// table through ToolCommand.
const TCliRegistrar registrar{ToolCommand(
    BriConToolInfo, "change brightness and contrast as the Brightness and Contrast dialog does",
    "usage: zelvane-cli bricon IN OUT [--brightness B] [--contrast C]\n\n",
    "Grey16 results are stretched to 0..65535, GreyFloat results to 0..DataMax.\n", {}, {},
    RunBriCon)};

} // namespace
