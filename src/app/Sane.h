#pragma once
// Scanners and cameras through SANE, the stand-in for the TWAIN source manager. Every call into
// the library runs on one thread of its own, in the order posted (SANE may block for seconds
// while it looks for network scanners or reads a page); only Cancel comes from elsewhere.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFImage;
class TScanImage;

struct TScanDevice {
    std::string Name; // what sane_open takes
    std::string Vendor;
    std::string Model;
    std::string Type;
    // "Vendor Model (name)", for the source chooser.
    std::string Label() const;
};

// One of the options a scan dialog offers: the values the device allows and the current one.
struct TScanChoice {
    bool Present = false; // the device has the option and it is active
    std::vector<std::string> Values;
    bool IsRange = false; // a numeric range instead of a list
    double Min = 0, Max = 0, Step = 0;
    std::string Current;
};

struct TScanOptions {
    TScanChoice Mode, Depth, Resolution, Source;
};

enum class TScanEnd { Done, Cancelled, Failed };

class TSane {
public:
    static TSane& Instance();
    ~TSane();
    // Runs job on the SANE thread after the jobs posted before it.
    void Post(std::function<void()> job);
    // Waits until every job posted so far has run (at shutdown, after cancelling a scan).
    void Drain();

    // On the SANE thread: the devices SANE finds (local and network). False with a reason.
    bool Devices(std::vector<TScanDevice>& devices, std::string& error);

private:
    TSane();
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// From the SANE thread: runs fn on the user-interface thread (dropped once the application has
// ended). fn checks that the window it reports to still exists.
void RunOnUiThread(std::function<void()> fn);

// One opened device. Everything but Cancel runs on the SANE thread.
class TScanner {
public:
    ~TScanner();
    bool Open(const std::string& name, std::string& error);
    void Close();
    TScanOptions Options();
    // Sets the options whose Current value differs from the device's; false with a reason.
    bool Apply(const TScanOptions& wanted, std::string& error);
    // Scans every image the device delivers (one from a flatbed, each page from a feeder); each
    // complete one goes to delivered. progress gets the share of the current image, or a
    // negative value while its length is unknown.
    TScanEnd Scan(const std::function<void(std::unique_ptr<TFImage>)>& delivered,
                  const std::function<void(double)>& progress, std::string& error);
    // From any thread: stops the scan in progress.
    void Cancel();

private:
    // Frames until one image is complete.
    TScanEnd ReadImage(TScanImage& image, const std::function<void(double)>& progress,
                       bool& noDocuments, std::string& error);

    void* handle_ = nullptr;
    std::atomic<void*> cancelHandle_{nullptr};
    std::atomic<bool> cancelled_{false};
};
