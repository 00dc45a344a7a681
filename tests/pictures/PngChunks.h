#pragma once
// PNG files put together chunk by chunk, and gzip streams, for pictures no writer would make.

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

// The text packed as a gzip stream (an SVGZ file).
inline QByteArray Gzipped(const QByteArray& text, int level = Z_BEST_COMPRESSION) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(text.size()))),
                    '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  packed.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return packed;
}

}  // namespace tavmiro::pngtest
