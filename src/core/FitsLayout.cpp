/*
 * Reads and rewrites the BSCALE and BZERO scaling cards, and derives the data unit's layout from
 * card counts and axis sizes. ReadFitsScaling and the silent ScalingUsable share ReadCard, which
 * leaves the default value in place for an absent card. WritableFitsScaling falls back to a
 * default chosen from BITPIX and writes its BZERO through SetFitsScaling, which edits the card
 * list in place.
 */
#include "core/FitsLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// A present card that does not convert, or converts to a number that cannot scale data.
bool ReadCard(const TFitsHeader& header, const char* keyword, double& value, bool nonZero) {
    // An absent card keeps whatever value is already there, so callers reset scaling before
    // reading.
    if (!HasKeyword(header, keyword))
        return true;
    if (!TryRealKeyword(header, keyword, value) || !std::isfinite(value) ||
        (nonZero && value == 0.0))
        return false;
    return true;
}

bool ScalingUsable(const TFitsHeader& header, TFitsScaling& scaling) {
    // These are the same checks as ReadFitsScaling, but no keyword message is shown.
    scaling = TFitsScaling{};
    return ReadCard(header, "BSCALE", scaling.Bscale, true) &&
           ReadCard(header, "BZERO", scaling.Bzero, false);
}

bool IsKeyword(const std::string& card, const std::string& keyword) {
    std::string padded = keyword;
    // Keywords fill columns 1-8, padded with spaces, so "END" matches a card beginning "END     "
    // but not one beginning "ENDX".
    padded.resize(8, ' ');
    return card.compare(0, 8, padded) == 0;
}

} // namespace

bool ReadFitsScaling(const TFitsHeader& header, TFitsScaling& scaling) {
    scaling = TFitsScaling{};
    if (!ReadCard(header, "BSCALE", scaling.Bscale, true)) {
        ReportKeywordError("BSCALE");
        return false;
    }
    if (!ReadCard(header, "BZERO", scaling.Bzero, false)) {
        ReportKeywordError("BZERO");
        return false;
    }
    return true;
}

TFitsScaling WritableFitsScaling(TFitsHeader& header, int bitpix) {
    TFitsScaling scaling;
    if (ScalingUsable(header, scaling))
        return scaling;
    scaling = TFitsScaling{bitpix == 16 ? 32768.0 : 0.0, 1.0};
    SetFitsScaling(header, scaling.Bzero);
    return scaling;
}

void SetFitsScaling(TFitsHeader& header, double bzero, const std::string& comment) {
    std::string card = RealCard("BZERO", bzero);
    if (!comment.empty())
        card.replace(30, std::string::npos, (" / " + comment).substr(0, FitsCardSize - 30));
    card.resize(FitsCardSize, ' ');
    bool placed = false;
    for (auto& c : header) {
        // Every BSCALE card becomes 1, and every BZERO card takes the new value.
        if (IsKeyword(c, "BSCALE")) {
            c = RealCard("BSCALE", 1.0);
        } else if (IsKeyword(c, "BZERO")) {
            c = card;
            placed = true;
        }
    }
    if (placed)
        return;
    // After BSCALE, else after the last axis card, else before END.
    auto after = std::find_if(header.begin(), header.end(),
                              [](const std::string& c) { return IsKeyword(c, "BSCALE"); });
    if (after == header.end()) {
        const auto axis = std::find_if(header.rbegin(), header.rend(), [](const std::string& c) {
            return c.compare(0, 5, "NAXIS") == 0 || IsKeyword(c, "BITPIX");
        });
        if (axis != header.rend())
            after = std::prev(axis.base());
    }
    if (after != header.end()) {
        header.insert(std::next(after), card);
        return;
    }
    // When there is no END card either, find_if yields end() and the card is appended.
    header.insert(std::find_if(header.begin(), header.end(),
                               [](const std::string& c) { return IsKeyword(c, "END"); }),
                  card);
}

std::int64_t FitsDataStart(int cardCount) {
    const std::int64_t bytes = std::int64_t(cardCount) * FitsCardSize;
    // The byte count rounds up to whole blocks: 36 cards give 2880 bytes, while 37 cards give
    // 2960, rounded up to 5760.
    return (bytes + FitsBlockSize - 1) / FitsBlockSize * FitsBlockSize;
}

int FitsRows(int naxis, int naxis2) {
    return naxis == 1 ? 1 : naxis2;
}

std::int64_t FitsSampleCount(int naxis1, int rows) {
    if (naxis1 <= 0 || rows <= 0)
        return -1;
    // The product is computed in 64 bits, so 70000 x 40000 = 2.8e9 comes out exactly and is then
    // refused.
    const std::int64_t count = std::int64_t(naxis1) * rows;
    return count <= std::numeric_limits<std::int32_t>::max() ? count : -1;
}

std::string FitsSizeMessage(int naxis1, int naxis2) {
    return "This FITS file has an image size which is not supported (NAXIS1 = " +
           std::to_string(naxis1) + ", NAXIS2 = " + std::to_string(naxis2) + ").";
}
