// Writing a FITS primary header and data unit.

#include "core/AtomicFile.h"
#include "core/FITS.h"
#include "core/FitsLayout.h"
#include "core/Messages.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace {

// Blocks written per system call.
constexpr std::size_t StepBlocks = 364; // about 1 MiB

bool WriteHeader(TAtomicFile& file, const TFitsHeader& header) {
    std::string bytes;
    // This reserves room for the cards plus up to one block of padding.
    bytes.reserve((header.size() + 36) * FitsCardSize);
    for (const auto& card : header) {
        const std::size_t length = std::min<std::size_t>(card.size(), FitsCardSize);
        bytes.append(card, 0, length);
        bytes.append(FitsCardSize - length, ' ');
    }
    // Spaces pad up to the next block boundary, and the outer % gives 0 when already aligned. For
    // example, 37 cards (2960 bytes) get 2800 spaces, while 36 cards get none.
    bytes.append((FitsBlockSize - bytes.size() % FitsBlockSize) % FitsBlockSize, ' ');
    return file.Write(bytes.data(), bytes.size());
}

// Encodes samples [first, first + n) of the data unit into out, taking them from the rows.
void EncodeRange(const TFitsRows& rows, int bitpix, TFitsScaling scaling, std::size_t first,
                 std::size_t n, std::uint8_t* out) {
    const std::size_t width = static_cast<std::size_t>(rows.Width);
    const std::size_t valueBytes = bitpix == 16 ? 2 : 4;
    while (n > 0) {
        // The range is split at row ends, since each row comes separately from rows.Row. With
        // width 1000, first = 1440 and n = 1440 take 560 samples from row 1 at x 440, then 880
        // from row 2.
        const std::size_t y = first / width, x = first % width;
        const std::size_t take = std::min(n, width - x);
        const void* row = rows.Row(static_cast<int>(y));
        if (bitpix == 16)
            EncodeInt16(static_cast<const std::uint16_t*>(row) + x, out, take, scaling);
        else
            EncodeFloat32(static_cast<const float*>(row) + x, out, take, scaling);
        out += take * valueBytes;
        first += take;
        n -= take;
    }
}

// The data unit in blocks. The last block always follows the full ones and holds the remaining
// values padded with zeros, so a count that fills whole blocks gets one more block of zeros.
bool WriteData(TAtomicFile& file, const TFitsRows& rows, std::int64_t count, int bitpix,
               TFitsScaling scaling) {
    const std::size_t valueBytes = bitpix == 16 ? 2 : 4;
    const std::size_t perBlock = FitsBlockSize / valueBytes;
    // With BITPIX 16 a block holds 1440 values, so 1000 values take 1 block and 1440 values take
    // 2.
    const std::size_t blocks = static_cast<std::size_t>(count) / perBlock + 1;
    std::vector<std::uint8_t> step(StepBlocks * FitsBlockSize);
    for (std::size_t firstBlock = 0; firstBlock < blocks; firstBlock += StepBlocks) {
        const std::size_t nBlocks = std::min(StepBlocks, blocks - firstBlock);
        const std::size_t first = firstBlock * perBlock;
        const std::size_t capacity = nBlocks * perBlock;
        // This is the number of values in this step, and it is 0 for a trailing block that lies
        // wholly beyond count.
        const std::size_t n = first < static_cast<std::size_t>(count)
                                  ? std::min(capacity, static_cast<std::size_t>(count) - first)
                                  : 0;
        EncodeRange(rows, bitpix, scaling, first, n, step.data());
        // The rest of the step is zeroed so that no values left over from the previous step reach
        // the file.
        std::memset(step.data() + n * valueBytes, 0, (capacity - n) * valueBytes);
        if (!file.Write(step.data(), nBlocks * FitsBlockSize))
            return false;
    }
    return true;
}

// Reports the failure under code 2001 and returns -1 for the caller to pass on.
int Failed(const std::string& reason = "") {
    ReportError(2001, reason);
    return -1;
}

} // namespace

int WriteFits(const std::string& path, TFitsHeader& header, const TFitsRows& rows) {
    try {
        // A BITPIX 32 header is rewritten to -32, so its samples are written as floats.
        if (IntegerKeyword(header, "BITPIX") == 32)
            UpdateIntegerKeyword(header, "BITPIX", -32);
        const int naxis1 = IntegerKeyword(header, "NAXIS1");
        const int naxis2 = IntegerKeyword(header, "NAXIS2");
        const int bitpix = IntegerKeyword(header, "BITPIX");
        const int naxis = IntegerKeyword(header, "NAXIS");
        const int height = FitsRows(naxis, naxis2);
        const std::int64_t count = FitsSampleCount(naxis1, height);
        // The rows must match the header's size exactly, and only BITPIX 16 and -32 can be
        // written.
        if ((bitpix != 16 && bitpix != -32) || count < 0 || !rows.Row || rows.Width != naxis1 ||
            rows.Height != height)
            return Failed();
        // This call may rewrite BZERO and BSCALE in header, which is why it runs before the header
        // is written.
        const TFitsScaling scaling = WritableFitsScaling(header, bitpix);

        // The old file stays until the new one is complete.
        TAtomicFile file(path);
        // Commit runs only after the header and all the data have been written.
        if (!WriteHeader(file, header) || !WriteData(file, rows, count, bitpix, scaling) ||
            !file.Commit())
            return Failed(file.FailureText());
        return 0;
    } catch (const std::bad_alloc&) {
        return Failed("There is not enough memory to write " + path + ".");
    } catch (const std::exception&) {
        return Failed();
    }
}

int WriteFits(const std::string& path, TFitsHeader& header, const void* samples,
              std::int64_t sampleCount) {
    const int naxis1 = IntegerKeyword(header, "NAXIS1");
    const int rows = FitsRows(IntegerKeyword(header, "NAXIS"), IntegerKeyword(header, "NAXIS2"));
    const std::int64_t count = FitsSampleCount(naxis1, rows);
    // A negative sampleCount skips the count check.
    if (!samples || count < 0 || (sampleCount >= 0 && sampleCount != count))
        return Failed();
    const std::size_t rowBytes =
        static_cast<std::size_t>(naxis1) * (IntegerKeyword(header, "BITPIX") == 16 ? 2 : 4);
    TFitsRows source;
    source.Width = naxis1;
    source.Height = rows;
    // The lambda captures samples and rowBytes by reference, which holds only because source is
    // used within the call below.
    source.Row = [&](int y) {
        return static_cast<const void*>(static_cast<const std::uint8_t*>(samples) +
                                        rowBytes * static_cast<std::size_t>(y));
    };
    return WriteFits(path, header, source);
}
