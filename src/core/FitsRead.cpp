// Reading a FITS primary header and its data unit.

#include "core/FITS.h"
#include "core/FitsFile.h"
#include "core/FitsLayout.h"
#include "core/LoadLimits.h"
#include "core/Messages.h"
#include "core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

// A file that has no END within this many blocks is not a FITS file; it must not make us build
// a card for every 80 bytes of some large unrelated file.
constexpr int MaxHeaderBlocks = 4096;

// Samples converted per step: large enough for few system calls, small enough that the values
// are still in cache when they are converted right after the read.
constexpr std::size_t StepSamples = std::size_t(64) * 1024;

// Spaces are trimmed from both sides of the 8-column keyword field, so END is found even when it
// is not left-aligned.
bool IsEndCard(std::string_view card) {
    card = card.substr(0, 8);
    while (!card.empty() && card.front() == ' ')
        card.remove_prefix(1);
    while (!card.empty() && card.back() == ' ')
        card.remove_suffix(1);
    return card == "END";
}

enum class THeaderResult { Ok, ReadError, TooLong };

// Cards up to and including END, or every 80-byte record when there is no END. A short last
// record is padded with spaces, so every card read is 80 characters.
THeaderResult ReadCards(const TFitsFile& file, TFitsHeader& cards) {
    // Each read fetches one 2880-byte block, and at most MaxHeaderBlocks blocks are read.
    std::vector<char> block(FitsBlockSize);
    for (int b = 0; b < MaxHeaderBlocks; ++b) {
        const std::int64_t got =
            file.ReadAt(block.data(), block.size(), std::int64_t(b) * FitsBlockSize);
        if (got < 0)
            return THeaderResult::ReadError;
        // The block is walked card by card; with got = 100, there is a full card at 0 and a
        // 20-byte remainder at 80, padded to 80.
        for (std::int64_t at = 0; at < got; at += FitsCardSize) {
            const auto length =
                static_cast<std::size_t>(std::min<std::int64_t>(FitsCardSize, got - at));
            std::string card(block.data() + at, length);
            card.resize(FitsCardSize, ' ');
            const bool end = IsEndCard(card);
            cards.push_back(std::move(card));
            // Any cards after END in the same block are ignored.
            if (end)
                return THeaderResult::Ok;
        }
        // A short block means the end of the file. The records read so far are returned as Ok, and
        // later checks on SIMPLE and NAXIS reject a file that is not FITS.
        if (got < FitsBlockSize)
            return THeaderResult::Ok;
    }
    return THeaderResult::TooLong;
}

// The system's reason for the last failed call.
std::string SystemReason() {
    // This reads errno, so it describes only the most recent failing call on this thread.
    return std::string(std::strerror(errno)) + ".";
}

void ParsingError(const std::string& reason = "") {
    ShowError("An error occurred parsing the FITS header.", reason);
}

void OpeningError(const std::string& path) {
    ShowError("An error occurred opening FITS file: " + path, SystemReason());
}

std::string HeaderReason(THeaderResult result) {
    return result == THeaderResult::TooLong
               ? "No END card in the first " + std::to_string(MaxHeaderBlocks) + " blocks."
               : SystemReason();
}

// Why a file has no usable NAXIS: often it is no FITS file at all.
std::string DimensionsReason(const TFitsHeader& header, int naxis) {
    // The checks run in order: empty file, a first card that is not SIMPLE, a missing NAXIS card,
    // then the NAXIS value itself.
    if (header.empty())
        return "The file is empty.";
    if (header.front().compare(0, 8, "SIMPLE  ") != 0)
        return "This is not a FITS file: it does not begin with SIMPLE = T.";
    if (!HasKeyword(header, "NAXIS"))
        return "The header has no NAXIS card.";
    return "The header gives NAXIS = " + std::to_string(naxis) + ".";
}

std::string TruncatedMessage(std::int64_t promised, std::int64_t present) {
    return "This FITS file is truncated: its header describes " + std::to_string(promised) +
           " values but the data unit holds only " + std::to_string(present) + ".";
}

enum class TDataResult { Ok, Short, ReadError };

// Reads samples [begin, end) of the data unit and converts them into output, which holds sample
// begin first; the 16- and 32-bit kinds are read straight into it and converted in place.
TDataResult ReadRange(const TFitsFile& file, std::int64_t dataStart, int bitpix,
                      TFitsScaling scaling, void* output, std::size_t begin, std::size_t end) {
    // Bytes per sample in the file: 2 for BITPIX 16, 4 for -32, and 8 for -64.
    const std::size_t fileBytes = bitpix == 16 ? 2 : bitpix == -32 ? 4 : 8;
    std::unique_ptr<std::uint8_t[]> staging;
    // A -64 value takes 8 bytes in the file but becomes a 4-byte float in output, so it passes
    // through a separate one-step buffer. The other two kinds fit output byte for byte.
    if (bitpix == -64)
        staging.reset(new std::uint8_t[StepSamples * fileBytes]);
    for (std::size_t first = begin; first < end; first += StepSamples) {
        const std::size_t n = std::min(StepSamples, end - first);
        const std::size_t bytes = n * fileBytes;
        // This is the byte offset of sample first; for BITPIX -32 and first = 65536 it is
        // dataStart + 262144.
        const std::int64_t offset = dataStart + std::int64_t(first * fileBytes);
        void* target = nullptr;
        // The output index is taken relative to begin, because output holds sample begin first.
        if (bitpix == 16)
            target = static_cast<std::uint16_t*>(output) + (first - begin);
        else if (bitpix == -32)
            target = static_cast<std::uint32_t*>(output) + (first - begin);
        else
            target = staging.get();
        const std::int64_t got = file.ReadAt(target, bytes, offset);
        if (got < 0)
            return TDataResult::ReadError;
        if (static_cast<std::size_t>(got) < bytes)
            return TDataResult::Short; // the file shrank since we measured it
        if (bitpix == 16)
            DecodeInt16(static_cast<std::uint16_t*>(target), n, scaling);
        else if (bitpix == -32)
            DecodeFloat32(static_cast<std::uint32_t*>(target), n, scaling);
        else
            DecodeFloat64(staging.get(), static_cast<float*>(output) + (first - begin), n, scaling);
    }
    return TDataResult::Ok;
}

} // namespace

TFitsHeader ReadFitsHeader(const std::string& path, int& cardCount) {
    // cardCount is 0 when the file cannot be opened. After a read error or a missing END, the
    // cards read so far are returned with their count, once the message has been shown.
    cardCount = 0;
    TFitsHeader cards;
    TFitsFile file;
    if (!file.OpenRead(path)) {
        OpeningError(path);
        return cards;
    }
    const THeaderResult result = ReadCards(file, cards);
    if (result != THeaderResult::Ok)
        ParsingError(HeaderReason(result));
    cardCount = static_cast<int>(cards.size());
    return cards;
}

int OpenFitsData(const std::string& path, TFitsFile& file, int& cardCount, TFitsHeader& header,
                 TFitsDataUnit& unit) {
    if (!file.OpenRead(path)) {
        OpeningError(path);
        return -1;
    }
    TFitsHeader cards;
    const THeaderResult headerResult = ReadCards(file, cards);
    // The header and card count are handed out even when reading failed, so callers can see what
    // was read.
    cardCount = static_cast<int>(cards.size());
    header = std::move(cards);
    if (headerResult != THeaderResult::Ok) {
        ParsingError(HeaderReason(headerResult));
        return -1;
    }

    TFitsScaling scaling;
    // ReadFitsScaling has already shown its own message when it fails.
    if (!ReadFitsScaling(header, scaling))
        return -1;
    const int naxis1 = IntegerKeyword(header, "NAXIS1");
    const int naxis2 = IntegerKeyword(header, "NAXIS2");
    const int bitpix = IntegerKeyword(header, "BITPIX");
    const int naxis = IntegerKeyword(header, "NAXIS");
    // Only NAXIS 1 or 2 passes; DimensionsReason explains how any other value came about.
    if (naxis > 2 || naxis < 1) {
        ShowError("Only FITS files with 1 or 2 dimensions are supported.",
                  DimensionsReason(header, naxis));
        return -1;
    }
    if (bitpix != 16 && bitpix != -32 && bitpix != -64) {
        ShowError("This FITS file contains a data type which is not currently supported.");
        return -1;
    }
    // A one-axis file gets one row. FitsSampleCount refuses nonpositive sizes and anything above
    // 2^31 - 1 samples.
    const int rows = FitsRows(naxis, naxis2);
    const std::int64_t count = FitsSampleCount(naxis1, rows);
    if (count < 0) {
        ShowError(FitsSizeMessage(naxis1, naxis2));
        return -1;
    }

    // Check the data unit is all there before anyone allocates for it: the header alone may
    // promise any amount.
    const std::int64_t fileBytes = bitpix == 16 ? 2 : bitpix == -32 ? 4 : 8;
    // The data unit starts at the first block after the header, counting the END card.
    const std::int64_t dataStart = FitsDataStart(cardCount);
    const std::int64_t size = file.Size();
    if (size < 0) {
        ReportError(2002, SystemReason());
        return -1;
    }
    // This counts whole samples after dataStart: a 5860-byte file with a 36-card header and BITPIX
    // 16 holds (5860 - 2880) / 2 = 1490.
    const std::int64_t present = size > dataStart ? (size - dataStart) / fileBytes : 0;
    if (present < count) {
        ShowError(TruncatedMessage(count, present));
        return -1;
    }
    // unit is filled in only on success, and file stays open for ReadFitsRows or ReadFitsUnit.
    unit.Bitpix = bitpix;
    unit.Width = naxis1;
    unit.Rows = rows;
    unit.DataStart = dataStart;
    unit.Scaling = scaling;
    return 0;
}

int ReadFitsRows(const TFitsFile& file, const TFitsDataUnit& unit, int firstRow, int rowCount,
                 void* out) {
    // A row range outside [0, unit.Rows) fails without reading anything.
    if (firstRow < 0 || rowCount < 0 || firstRow + rowCount > unit.Rows)
        return -1;
    // These are sample indices in the data unit, at Width samples per row; out receives sample
    // begin first.
    const std::size_t begin = std::size_t(firstRow) * std::size_t(unit.Width);
    const std::size_t count = std::size_t(rowCount) * std::size_t(unit.Width);
    // ReadRange can throw when its staging buffer for -64 data cannot be allocated.
    try {
        return ReadRange(file, unit.DataStart, unit.Bitpix, unit.Scaling, out, begin,
                         begin + count) == TDataResult::Ok
                   ? 0
                   : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int ReadFitsUnit(const TFitsFile& file, const TFitsDataUnit& unit,
                 const std::function<void*(int)>& rowAt) {
    const int bitpix = unit.Bitpix;
    const std::int64_t count = unit.Count();
    const std::size_t width = static_cast<std::size_t>(unit.Width);
    const std::int64_t fileBytes = bitpix == 16 ? 2 : bitpix == -32 ? 4 : 8;
    const std::size_t sampleBytes = bitpix == 16 ? 2 : 4;
    // This is the number of StepSamples pieces, rounded up: 200000 samples make 4 steps.
    const auto steps = static_cast<int>((count + StepSamples - 1) / StepSamples);
    // All workers share this value and any failure sets it, so a Short from one piece and a
    // ReadError from another may overwrite each other.
    std::atomic<int> failure{static_cast<int>(TDataResult::Ok)};
    std::atomic<int> readError{0};
    try {
        ParallelFor(
            steps,
            [&](int s0, int s1) {
                // Step indices become sample indices here, with end clipped to count.
                std::size_t begin = std::size_t(s0) * StepSamples;
                const std::size_t end = std::min<std::size_t>(std::size_t(s1) * StepSamples, count);
                TDataResult result = TDataResult::Ok;
                try {
                    // Each piece lies within one row, which goes where the caller keeps it.
                    while (begin < end && result == TDataResult::Ok) {
                        // Pieces stop at row ends because rowAt need not place rows next to each
                        // other. For example, width 1000 and begin 65536 give row 65, a stop of at
                        // most 66000, and an output offset 536 samples into that row.
                        const std::size_t row = begin / width;
                        const std::size_t stop = std::min(end, (row + 1) * width);
                        auto* out = static_cast<std::uint8_t*>(rowAt(static_cast<int>(row)));
                        result = ReadRange(file, unit.DataStart, bitpix, unit.Scaling,
                                           out + (begin - row * width) * sampleBytes, begin, stop);
                        begin = stop;
                    }
                } catch (const std::exception&) {
                    result = TDataResult::ReadError;
                }
                // errno belongs to this worker's thread, so it is captured here before the failure
                // is published.
                if (result == TDataResult::ReadError)
                    readError = errno;
                if (result != TDataResult::Ok)
                    failure = static_cast<int>(result);
            },
            8);
    } catch (const std::exception&) {
        failure = static_cast<int>(TDataResult::ReadError);
    }
    if (failure == static_cast<int>(TDataResult::Short)) {
        // The file is measured again so the message can report how many samples it now holds.
        const std::int64_t now =
            std::max<std::int64_t>(file.Size() - unit.DataStart, 0) / fileBytes;
        // The count is capped at count - 1 so the message never says the data unit is complete.
        ShowError(TruncatedMessage(count, std::min(now, count - 1)));
        return -1;
    }
    if (failure != static_cast<int>(TDataResult::Ok)) {
        // readError stays 0 when only an exception caused the failure, which gives an empty
        // reason.
        ReportError(2002, readError != 0 ? std::string(std::strerror(readError)) + "." : "");
        return -1;
    }
    return 0;
}

int ReadFitsData(const std::string& path, int& cardCount, TFitsHeader& header,
                 TFitsSamples& samples) {
    TFitsFile file;
    TFitsDataUnit unit;
    if (OpenFitsData(path, file, cardCount, header, unit) < 0)
        return -1;
    const std::int64_t count = unit.Count();
    const std::size_t sampleBytes = unit.Bitpix == 16 ? 2 : 4;
    // Non-empty text means the image is refused for its size; it is shown before anything is
    // allocated.
    const std::string refusal =
        MemoryRefusal(unit.Width, unit.Rows, static_cast<std::uint64_t>(count) * sampleBytes);
    if (!refusal.empty()) {
        ShowError("This FITS file cannot be read: " + refusal + ".");
        return -1;
    }
    TPageBuffer buffer;
    try {
        // A failed allocation is reported here instead of propagating as an exception.
        buffer = TPageBuffer(static_cast<std::size_t>(count) * sampleBytes);
    } catch (const std::bad_alloc&) {
        ReportError(2002, "There is not enough memory for the image.");
        return -1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(unit.Width) * sampleBytes;
    auto* base = buffer.As<std::uint8_t>();
    // Rows lie back to back in one buffer, with row y at y x rowBytes.
    if (ReadFitsUnit(file, unit, [&](int row) { return base + rowBytes * row; }) < 0)
        return -1;
    // samples is changed only after the whole unit has been read.
    samples.Bitpix = unit.Bitpix;
    samples.Bzero = unit.Scaling.Bzero;
    samples.Bscale = unit.Scaling.Bscale;
    samples.Count = count;
    samples.Buffer = std::move(buffer);
    return 0;
}
