/*
 * Wraps the SANE scanner library on one dedicated thread. TSane starts that thread, which calls
 * sane_init and then runs posted jobs one at a time in order; Drain waits until every earlier job
 * has run. TScanner opens a device by name, reads and writes four options (mode, source, depth,
 * resolution) as text choices, and scans. Each scan loops over images, and over frames within an
 * image, passing each finished TFImage to a callback. A feeder source keeps going until the device
 * reports no documents. Cancel may come from another thread through an atomic handle copy and a
 * flag.
 */
#include "app/Sane.h"

#include "core/ScanImage.h"
#include "core/fimage.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <future>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// SANE may return null strings; these become empty.
std::string Text(SANE_String_Const text) {
    return text ? std::string(text) : std::string();
}

std::string StatusText(SANE_Status status) {
    return Text(sane_strstatus(status));
}

// %g gives short text, e.g. 300 as "300" and 0.5 as "0.5", so a current value and list entries
// compare as equal strings.
std::string NumberText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The option of that name, or -1.
SANE_Int FindOption(SANE_Handle handle, const char* name) {
    // Option 0 holds the option count, so the search starts at 1; a failed count read means "not
    // found".
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0)
            return i;
    }
    return -1;
}

// Fixed-point words are unscaled to doubles; integer words pass through as they are.
double WordValue(const SANE_Option_Descriptor* d, SANE_Word word) {
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
}

// Integers are rounded, e.g. 299.6 becomes 300.
SANE_Word ToWord(const SANE_Option_Descriptor* d, double value) {
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(value)
                                      : static_cast<SANE_Word>(std::lround(value));
}

// The result has Present set only for an active, settable string or a single-word int or fixed
// option; arrays and other types come back not present.
TScanChoice ReadChoice(SANE_Handle handle, const char* name) {
    TScanChoice choice;
    const SANE_Int index = FindOption(handle, name);
    if (index < 0)
        return choice;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
        return choice;
    if (d->type == SANE_TYPE_STRING) {
        // One extra zero byte past the option size (at least 1) keeps the string terminated even
        // if the backend fills every byte.
        std::vector<char> value(std::max<SANE_Int>(d->size, 1) + 1, 0);
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
            SANE_STATUS_GOOD)
            return choice;
        choice.Current = value.data();
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                choice.Values.push_back(*s);
    } else if ((d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) &&
               d->size == static_cast<SANE_Int>(sizeof(SANE_Word))) {
        SANE_Word word = 0;
        if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) !=
            SANE_STATUS_GOOD)
            return choice;
        choice.Current = NumberText(WordValue(d, word));
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            // word_list[0] holds the entry count, so the values sit at 1 through that count.
            for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
                choice.Values.push_back(NumberText(WordValue(d, d->constraint.word_list[i])));
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            choice.IsRange = true;
            choice.Min = WordValue(d, d->constraint.range->min);
            choice.Max = WordValue(d, d->constraint.range->max);
            // quant is the step of the range.
            choice.Step = WordValue(d, d->constraint.range->quant);
        }
    } else {
        return choice;
    }
    choice.Present = true;
    return choice;
}

bool WriteChoice(SANE_Handle handle, const char* name, const TScanChoice& wanted,
                 std::string& error) {
    // An empty or absent wish leaves the device as it is and counts as success.
    if (!wanted.Present || wanted.Current.empty())
        return true;
    const TScanChoice now = ReadChoice(handle, name);
    // The values are compared as text, so "300" wanted against "300" read writes nothing; a
    // missing option is also skipped.
    if (!now.Present || now.Current == wanted.Current)
        return true;
    const SANE_Int index = FindOption(handle, name);
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, index);
    SANE_Status status = SANE_STATUS_GOOD;
    if (d->type == SANE_TYPE_STRING) {
        // The buffer is at least the option's size and at least the text plus its terminator.
        std::vector<char> value(std::max<std::size_t>(d->size, wanted.Current.size() + 1), 0);
        std::memcpy(value.data(), wanted.Current.data(), wanted.Current.size());
        status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    } else {
        // The wanted text is parsed and converted back into the option's word type, fixed or
        // rounded integer.
        SANE_Word word = ToWord(d, std::strtod(wanted.Current.c_str(), nullptr));
        status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
    }
    if (status != SANE_STATUS_GOOD) {
        error = "the scanner refused " + std::string(name) + " " + wanted.Current + ": " +
                StatusText(status);
        return false;
    }
    return true;
}

// Case-insensitive substring test, e.g. "ADF Duplex" gives true and "Flatbed" gives false.
bool FromFeeder(const std::string& source) {
    std::string lower(source);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("adf") != std::string::npos || lower.find("feeder") != std::string::npos ||
           lower.find("duplex") != std::string::npos;
}

// Any frame type not listed, grey included, maps to Grey.
TScanFrameFormat FrameFormat(SANE_Frame frame) {
    switch (frame) {
    case SANE_FRAME_RGB:
        return TScanFrameFormat::Rgb;
    case SANE_FRAME_RED:
        return TScanFrameFormat::Red;
    case SANE_FRAME_GREEN:
        return TScanFrameFormat::Green;
    case SANE_FRAME_BLUE:
        return TScanFrameFormat::Blue;
    default:
        return TScanFrameFormat::Grey;
    }
}

} // namespace

// Vendor and model are joined by a space and followed by the name in brackets; with neither, the
// name alone.
std::string TScanDevice::Label() const {
    std::string label = Vendor;
    if (!Model.empty())
        label += (label.empty() ? "" : " ") + Model;
    return label.empty() ? Name : label + " (" + Name + ")";
}

// ---------------------------------------------------------------- the SANE thread

struct TSane::TImpl {
    // Mutex guards Jobs and Stopping; Wake signals a new job or the stop request.
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Jobs;
    bool Stopping = false;
    bool Initialised = false;
    std::thread Thread;

    // sane_init and every job run on this one thread. Initialised is written before the first job,
    // so jobs can read it.
    void Run() {
        SANE_Int version = 0;
        Initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(Mutex);
                Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
                // The loop leaves only when Stopping is set and the queue is empty, so jobs posted
                // before the stop still run.
                if (Jobs.empty())
                    break;
                job = std::move(Jobs.front());
                Jobs.pop_front();
            }
            // Runs outside the lock so Post can queue more work meanwhile.
            job();
        }
        // No sane_exit: the one instance ends with the process, and sane_exit unloads the
        // backends with dlclose, which can deadlock inside the C library while the process
        // exits (seen with the test backend). The devices were closed by then.
    }
};

TSane::TSane() : impl_(std::make_unique<TImpl>()) {
    // The thread holds a raw impl pointer; this is sound because the destructor joins the thread
    // before impl_ is freed.
    impl_->Thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

TSane::~TSane() {
    {
        // Stopping is set under the lock so the waiting thread cannot miss it between its check
        // and its sleep.
        std::lock_guard lock(impl_->Mutex);
        impl_->Stopping = true;
    }
    impl_->Wake.notify_one();
    impl_->Thread.join();
}

TSane& TSane::Instance() {
    // Created on first use and destroyed at process exit, which stops and joins the thread.
    static TSane sane;
    return sane;
}

void TSane::Post(std::function<void()> job) {
    {
        std::lock_guard lock(impl_->Mutex);
        impl_->Jobs.push_back(std::move(job));
    }
    impl_->Wake.notify_one();
}

// One thread runs jobs first in, first out, so once the marker job runs, every earlier job has
// finished. Calling Drain from a job would wait forever.
void TSane::Drain() {
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    Post([&done] { done.set_value(); });
    ran.wait();
}

void RunOnUiThread(std::function<void()> fn) {
    // Queued onto the application object's thread; with no application object, fn is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool TSane::Devices(std::vector<TScanDevice>& devices, std::string& error) {
    devices.clear();
    if (!impl_->Initialised) {
        error = "the scanner library could not be started";
        return false;
    }
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones. The strings belong to SANE, so
    // each is copied below.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return false;
    }
    for (const SANE_Device** d = list; d && *d; ++d)
        devices.push_back(
            {Text((*d)->name), Text((*d)->vendor), Text((*d)->model), Text((*d)->type)});
    return true;
}

// ---------------------------------------------------------------- one device

TScanner::~TScanner() {
    Close();
}

bool TScanner::Open(const std::string& name, std::string& error) {
    // Any device already open is closed first; on failure handle_ stays null.
    Close();
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD) {
        error = StatusText(status);
        return false;
    }
    handle_ = handle;
    return true;
}

void TScanner::Close() {
    if (!handle_)
        return;
    // Cleared before closing, so a concurrent Cancel no longer reaches a handle being closed.
    cancelHandle_ = nullptr;
    sane_close(static_cast<SANE_Handle>(handle_));
    handle_ = nullptr;
}

TScanOptions TScanner::Options() {
    TScanOptions options;
    if (!handle_)
        return options;
    SANE_Handle h = static_cast<SANE_Handle>(handle_);
    options.Mode = ReadChoice(h, SANE_NAME_SCAN_MODE);
    options.Depth = ReadChoice(h, SANE_NAME_BIT_DEPTH);
    options.Resolution = ReadChoice(h, SANE_NAME_SCAN_RESOLUTION);
    options.Source = ReadChoice(h, SANE_NAME_SCAN_SOURCE);
    return options;
}

bool TScanner::Apply(const TScanOptions& wanted, std::string& error) {
    if (!handle_) {
        error = "the scanner is not open";
        return false;
    }
    SANE_Handle h = static_cast<SANE_Handle>(handle_);
    // Mode first: it decides which depths and sources are active.
    return WriteChoice(h, SANE_NAME_SCAN_MODE, wanted.Mode, error) &&
           WriteChoice(h, SANE_NAME_SCAN_SOURCE, wanted.Source, error) &&
           WriteChoice(h, SANE_NAME_BIT_DEPTH, wanted.Depth, error) &&
           WriteChoice(h, SANE_NAME_SCAN_RESOLUTION, wanted.Resolution, error);
}

// The flag is checked between reads in ReadImage; sane_cancel is called only while a scan has
// published its handle.
void TScanner::Cancel() {
    cancelled_ = true;
    if (void* handle = cancelHandle_.load())
        sane_cancel(static_cast<SANE_Handle>(handle));
}

// Each pass of the outer loop starts one frame; e.g. a three-pass colour scan runs red, green and
// blue frames until image.Complete(). NO_DOCS sets noDocuments and returns Failed with the status
// text.
TScanEnd TScanner::ReadImage(TScanImage& image, const std::function<void(double)>& progress,
                             bool& noDocuments, std::string& error) {
    SANE_Handle h = static_cast<SANE_Handle>(handle_);
    // 1 << 16 gives a 65536-byte read buffer, reused for every frame.
    std::vector<SANE_Byte> buffer(1 << 16);
    do {
        SANE_Status status = sane_start(h);
        if (cancelled_ || status == SANE_STATUS_CANCELLED)
            return TScanEnd::Cancelled;
        if (status == SANE_STATUS_NO_DOCS)
            noDocuments = true;
        if (status != SANE_STATUS_GOOD) {
            error = StatusText(status);
            return TScanEnd::Failed;
        }
        SANE_Parameters p{};
        status = sane_get_parameters(h, &p);
        if (status != SANE_STATUS_GOOD) {
            error = StatusText(status);
            return TScanEnd::Failed;
        }
        TScanParameters parameters;
        parameters.Format = FrameFormat(p.format);
        parameters.LastFrame = p.last_frame == SANE_TRUE;
        parameters.BytesPerLine = p.bytes_per_line;
        parameters.PixelsPerLine = p.pixels_per_line;
        parameters.Lines = p.lines;
        parameters.Depth = p.depth;
        if (!image.BeginFrame(parameters, error))
            return TScanEnd::Failed;
        // Reads until EOF, appending each chunk and reporting the image's filled fraction.
        for (;;) {
            SANE_Int got = 0;
            status = sane_read(h, buffer.data(), static_cast<SANE_Int>(buffer.size()), &got);
            if (status == SANE_STATUS_EOF)
                break;
            if (cancelled_ || status == SANE_STATUS_CANCELLED)
                return TScanEnd::Cancelled;
            if (status != SANE_STATUS_GOOD) {
                error = StatusText(status);
                return TScanEnd::Failed;
            }
            image.Append(buffer.data(), static_cast<std::size_t>(got));
            if (progress)
                progress(image.Fraction());
        }
        image.EndFrame();
    } while (!image.Complete());
    return TScanEnd::Done;
}

// On the first image any failure is returned; later, running out of documents ends the run as
// Done.
TScanEnd TScanner::Scan(const std::function<void(std::unique_ptr<TFImage>)>& delivered,
                        const std::function<void(double)>& progress, std::string& error) {
    if (!handle_) {
        error = "the scanner is not open";
        return TScanEnd::Failed;
    }
    cancelled_ = false;
    // Publishing the handle lets Cancel on another thread interrupt this scan.
    cancelHandle_ = handle_;
    const TScanOptions options = Options();
    // Resolution text becomes the dpi passed to each image; 0 when the option is absent.
    const double dpi =
        options.Resolution.Present ? std::strtod(options.Resolution.Current.c_str(), nullptr) : 0;
    // A feeder delivers page after page until it is empty; a flatbed one image.
    const bool feeder = options.Source.Present && FromFeeder(options.Source.Current);
    TScanEnd end = TScanEnd::Done;
    for (int images = 0;; ++images) {
        TScanImage image;
        bool noDocuments = false;
        end = ReadImage(image, progress, noDocuments, error);
        // Trace: a feeder gives two pages, and the third sane_start reports NO_DOCS with images 2,
        // so the run is Done and the error is cleared. The same report on the first image (images
        // 0) stays Failed.
        if (end == TScanEnd::Failed && noDocuments && images > 0) {
            end = TScanEnd::Done;
            error.clear();
        }
        // Cancellation or failure also stops the loop here, before anything is delivered for that
        // image.
        if (end != TScanEnd::Done || (images > 0 && noDocuments))
            break;
        std::unique_ptr<TFImage> document = image.TakeImage(dpi, error);
        if (!document) {
            end = TScanEnd::Failed;
            break;
        }
        delivered(std::move(document));
        if (!feeder)
            break;
    }
    // Ends the device's scan session after the last image, whatever the outcome.
    sane_cancel(static_cast<SANE_Handle>(handle_));
    cancelHandle_ = nullptr;
    return end;
}
