#pragma once
// The FITS layer: primary header and data unit only, 2880-byte blocks, big-endian data.

#include "core/FitsScaling.h"
#include "core/platform/PageBuffer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TFitsHeader = std::vector<std::string>;

constexpr int FitsBlockSize = 2880;
constexpr int FitsCardSize = 80;

// The data unit converted to native samples, row-major, rows in file order: Count values, 16-bit
// words for BITPIX 16 and floats for BITPIX -32 and -64 (doubles become single floats). A file
// with one axis is one row.
struct TFitsSamples {
    int Bitpix = 0;
    double Bzero = 0, Bscale = 1; // the scaling the samples were read with
    std::int64_t Count = 0;       // NAXIS1 x NAXIS2
    TPageBuffer Buffer;
    const std::uint16_t* Words() const { return Buffer.As<std::uint16_t>(); }
    const float* Floats() const { return Buffer.As<float>(); }
};

// Where and how a checked data unit lies in its file.
struct TFitsDataUnit {
    int Bitpix = 0;
    int Width = 0; // NAXIS1
    int Rows = 0;  // NAXIS2, or 1 for a one-axis file
    std::int64_t DataStart = 0;
    TFitsScaling Scaling;
    std::int64_t Count() const { return std::int64_t(Width) * Rows; }
};

class TFitsFile;

TFitsHeader ReadFitsHeader(const std::string& path, int& cardCount);
bool HasKeyword(const TFitsHeader& header, const std::string& keyword);
int IntegerKeyword(const TFitsHeader& header, const std::string& keyword);
double RealKeyword(const TFitsHeader& header, const std::string& keyword);
// The value of the last card with the keyword, without a message; false when there is no such
// card or its value does not convert.
bool TryRealKeyword(const TFitsHeader& header, const std::string& keyword, double& value);
// "An error occurred processing FITS keyword: <keyword>."
void ReportKeywordError(const std::string& keyword);
void UpdateIntegerKeyword(TFitsHeader& header, const std::string& keyword, int value);

// 0 on success, -1 on failure (after the message). Replaces header by the cards read. Refuses,
// before allocating anything, a size that is not positive or exceeds 2^31 - 1 samples, and a
// data unit shorter than the header describes.
int ReadFitsData(const std::string& path, int& cardCount, TFitsHeader& header,
                 TFitsSamples& samples);

// The checks of ReadFitsData without reading the data: opens the file, replaces header by the
// cards read and describes the data unit. 0, or -1 after the same messages as ReadFitsData.
int OpenFitsData(const std::string& path, TFitsFile& file, int& cardCount, TFitsHeader& header,
                 TFitsDataUnit& unit);
// The whole data unit that OpenFitsData described, converted as ReadFitsData converts it, each
// row into rowAt(row) (called from several threads). 0, or -1 after ReadFitsData's messages.
int ReadFitsUnit(const TFitsFile& file, const TFitsDataUnit& unit,
                 const std::function<void*(int)>& rowAt);
// rowCount rows from firstRow on, converted as ReadFitsData converts them (16-bit words, or
// floats for -32 and -64), into out. 0, or -1 without a message when the rows are outside the
// image or cannot be read (the file shrank, a read error).
int ReadFitsRows(const TFitsFile& file, const TFitsDataUnit& unit, int firstRow, int rowCount,
                 void* out);

// Rows of samples for the writer: Row(y) points at the Width samples (16-bit words or floats, as
// the header's BITPIX says) of file row y, for y in 0 .. Height - 1.
struct TFitsRows {
    int Width = 0;
    int Height = 0;
    std::function<const void*(int)> Row;
};

// Writes header and rows through a temporary file renamed over path (a symbolic link keeps
// pointing at the new file). The rows must be as many and as wide as the header describes.
// BITPIX 32 is first changed to -32 in the list, and an unusable BSCALE or BZERO is replaced by
// the usual scaling. Failures are reported through the message router (error 2001, with the
// system's reason when a write failed); the result is 0 or -1.
int WriteFits(const std::string& path, TFitsHeader& header, const TFitsRows& rows);

// Writes header and samples (NAXIS1 x NAXIS2 of them, row after row) as above. sampleCount, when
// given, must equal the count the header describes, so a header that does not fit the buffer is
// refused instead of read past.
int WriteFits(const std::string& path, TFitsHeader& header, const void* samples,
              std::int64_t sampleCount = -1);

TFitsHeader NewFitsHeader(int bitpix, int naxis1, int naxis2, const std::string& name, double bzero,
                          double bscale);

std::string LogicalCard(const std::string& keyword, bool value);
std::string IntegerCard(const std::string& keyword, long long value);
std::string RealCard(const std::string& keyword, double value);
std::string StringCard(const std::string& keyword, const std::string& text);
std::string CommentCard(const std::string& text);
std::string BareCard(const std::string& keyword);

inline const char* FitsWebSite = "https://zelvane.example/";
