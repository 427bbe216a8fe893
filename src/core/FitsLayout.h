#pragma once
// What the reader and the writer both take from a header: scaling, image size, block layout.

#include "core/FITS.h"
#include "core/FitsScaling.h"

#include <cstdint>
#include <string>

// BSCALE 1 and BZERO 0 when the cards are absent. False, after the keyword message, when a card
// that is there holds no usable number (unreadable, not finite, or BSCALE 0): data read with it
// would all be one value.
bool ReadFitsScaling(const TFitsHeader& header, TFitsScaling& scaling);

// The scaling a writer uses: the header's, or when that is unusable the usual one for the BITPIX
// (BZERO 32768 for 16-bit samples, 0 for floats; BSCALE 1), which then replaces it in the header.
TFitsScaling WritableFitsScaling(TFitsHeader& header, int bitpix);

// Sets BZERO (and BSCALE, when present, to 1), inserting the BZERO card after BSCALE or the axes
// when there is none. comment, when given, follows the value from column 32.
void SetFitsScaling(TFitsHeader& header, double bzero, const std::string& comment = "");

// Byte offset of the data unit behind a header of cardCount cards (whole 2880-byte blocks).
std::int64_t FitsDataStart(int cardCount);

// Rows of the image: NAXIS2, or 1 for a one-axis file, which has no NAXIS2.
int FitsRows(int naxis, int naxis2);

// NAXIS1 x rows when both are positive and the product stays within what an image can hold
// (2^31 - 1 samples); otherwise -1.
std::int64_t FitsSampleCount(int naxis1, int rows);

std::string FitsSizeMessage(int naxis1, int naxis2);
