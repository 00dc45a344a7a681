#pragma once
// PNG files put together chunk by chunk, for pictures no writer would make.

#include <zlib.h>

#include <QByteArray>
#include <cstdint>

namespace tavmiro::pngtest {

inline const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

inline void PutBigEndian(QByteArray& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(value >> shift));
}

// One PNG chunk: length, type and data, CRC.
inline QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk;
  PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  const QByteArray body = QByteArray(type) + data;
  chunk.append(body);
  PutBigEndian(chunk,
               static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                                static_cast<uInt>(body.size()))));
  return chunk;
}

// The header chunk's data.
inline QByteArray Header(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
  QByteArray header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  header.append(static_cast<char>(depth));
  header.append(static_cast<char>(colourType));
  header.append(QByteArray(3, '\0'));  // deflate, adaptive filters, not interlaced
  return header;
}

// A whole file: its header, the chunks before the image data, the data as one IDAT chunk.
inline QByteArray PngFile(const QByteArray& header, const QByteArray& compressedRows,
                          const QByteArray& before = {}) {
  return kSignature + PngChunk("IHDR", header) + before + PngChunk("IDAT", compressedRows) +
         PngChunk("IEND", {});
}

}  // namespace tavmiro::pngtest
