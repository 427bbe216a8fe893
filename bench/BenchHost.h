#pragma once
// A window without a window for the benchmarks: the document, an undo store, nothing shown.

#include "core/DataContainerUndo.h"
#include "core/ToolHost.h"
#include "core/fimage.h"

#include <memory>
#include <string>

class TBenchHost : public TToolHost {
public:
    explicit TBenchHost(TFImage& image) : image_(image) {}
    TFImage& Document() override { return image_; }
    TDataContainerUndo& UndoStore() override { return undo_; }
    bool ReplaceDocument(std::unique_ptr<TFImage>, const std::string&, bool) override {
        return true;
    }

private:
    TFImage& image_;
    TDataContainerUndo undo_;
};
