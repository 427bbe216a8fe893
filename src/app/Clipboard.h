#pragma once
// Copy, Paste and Clear Clipboard. Copy offers the document three ways: the program's own form
// (every kind at full precision), "image/bmp" (the packed bitmap with its file header; for kinds
// no other program reads as a bitmap, the displayed picture instead) and a plain picture that
// other programs paste. Paste takes the program's own form first, then a bitmap, then any
// picture the clipboard holds (which becomes RGB24).

#include <QImage>

#include <memory>

class TFImage;

// False (after the message box) when the clipboard did not take the data.
bool CopyToClipboard(const TFImage& image);
// Whether Paste has something to take.
bool ClipboardHasImage();
// The clipboard's image as a new document; null when it holds none that can be read.
std::unique_ptr<TFImage> ImageFromClipboard();
void ClearClipboard();

// A document from a picture: its rows and colours at its own depth where the document keeps it
// (1 and 8 bits with colour table, 8-bit grey), otherwise 24 bits with any transparency
// laid on white. 0, or -1 with the document unchanged.
int CreateFromBitmap(TFImage& image, const QImage& picture);
