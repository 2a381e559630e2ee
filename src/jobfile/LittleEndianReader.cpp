/*
 * Reads little-endian fields from a byte view while moving a position forward, and refuses damaged
 * input with a FormatError that names the field and the byte where the reader stands. The
 * finite-number reads and the length-prefixed text reads step back to the start of their field
 * before failing, so the reported byte is where that field begins. requireRoom guards allocations:
 * a count passes only if that many elements of the smallest size still fit in the bytes left.
 */
#include "jobfile/LittleEndianReader.h"

#include <cmath>

#include "shared/CountedNoun.h"

namespace kal {

// Keeps the start of the value so that a NaN or an infinity is reported at its first byte, not at
// the byte after it.
double LittleEndianReader::finiteF64(const char* what) {
    std::size_t at = pos_;
    double v = f64(what);
    if (!std::isfinite(v)) {
        pos_ = at;
        fail(std::string(what) + " is not a finite number");
    }
    return v;
}

float LittleEndianReader::finiteF32(const char* what) {
    std::size_t at = pos_;
    float v = f32(what);
    if (!std::isfinite(v)) {
        pos_ = at;
        fail(std::string(what) + " is not a finite number");
    }
    return v;
}

// Fails before moving the position when fewer than n bytes remain; the returned view points into
// the data being read.
std::string_view LittleEndianReader::bytes(std::size_t n, const char* what) {
    if (remaining() < n) fail(std::string("the file ends inside ") + what);
    auto b = data_.substr(pos_, n);
    pos_ += n;
    return b;
}

// A text with a 32-bit length prefix; the start of the length field is kept for the error
// position.
std::string_view LittleEndianReader::countedBytes(const char* what) {
    const std::size_t at = pos_;
    return textOfLength(i32(what), at, what);
}

// The same with a 16-bit length prefix, as used for texts inside records.
std::string_view LittleEndianReader::elementBytes(const char* what) {
    const std::size_t at = pos_;
    return textOfLength(i16(what), at, what);
}

std::string_view LittleEndianReader::textOfLength(std::int64_t n, std::size_t lengthAt, const char* what) {
    // A refused length leaves the position at the length field, so the message points at it.
    if (n < 0) {
        pos_ = lengthAt;
        fail(std::string(what) + " has the negative length " + std::to_string(n));
    }
    if (remaining() < static_cast<std::size_t>(n)) {
        pos_ = lengthAt;
        fail(std::string(what) + " claims " + countedNoun(n, "character", "characters") +
             ", more than the file holds");
    }
    return bytes(static_cast<std::size_t>(n), what);
}

// Dividing the bytes left by minBytes, rather than multiplying the count, cannot overflow.
// Example: 10 bytes left and minBytes 4 give 10 / 4 = 2, so a count of 3 is refused. A minBytes of
// 0 or less skips the room check and only refuses negative counts.
std::int64_t LittleEndianReader::requireRoom(std::int64_t count, std::int64_t minBytes,
                                             const char* what) const {
    if (count < 0) fail(std::string(what) + " has the negative size " + std::to_string(count));
    if (minBytes > 0 && count > static_cast<std::int64_t>(remaining()) / minBytes)
        fail(std::string(what) + " claims " + countedNoun(count, "element", "elements") +
             ", more than the file holds");
    return count;
}

void LittleEndianReader::fail(const std::string& what) const {
    throw FormatError(what + " (at byte " + std::to_string(pos_) + ").");
}

}  // namespace kal
