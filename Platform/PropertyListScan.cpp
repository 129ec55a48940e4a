/*
 * Decides whether property-list bytes may go to libplist, without building any values. Bytes with
 * the binary signature are checked through their trailer, offset table and object graph; other
 * input is scanned as XML text in one forward pass. Both paths avoid recursion, so deeply nested
 * input cannot exhaust the stack here. The binary path must validate the trailer before it walks
 * the objects, because later reads rely on those bounds.
 */
#include "PropertyListScan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orbel::platform::PropertyListScan {

namespace {

// Shared objects are copied once per reference by libplist, so a small binary file can expand
// without bound; past this many nodes it is refused.
constexpr std::uint64_t kMaxExpandedNodes = 1u << 22;

// ---- XML ----

// A numeric character reference that names U+0000 ("&#0;", "&#x00;") or overflows; `at` is on '&'.
bool isNullReference(const QByteArray& bytes, qsizetype at) {
    // Skips the ampersand and the hash sign, which the caller has already matched.
    qsizetype i = at + 2;
    const bool hex = i < bytes.size() && (bytes[i] == 'x' || bytes[i] == 'X');
    if (hex)
        ++i;
    std::uint64_t value = 0;
    qsizetype digits = 0;
    for (; i < bytes.size(); ++i, ++digits) {
        const char c = bytes[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps the value small enough that the next multiplication
        // cannot wrap round to zero.
        if (value > 0x10FFFF)
            return true;
    }
    // A reference without digits, such as "&#;", is not counted as null. The closing semicolon is
    // not required, so "&#0" counts as well.
    return digits > 0 && value == 0;
}

// Where the markup that opens at `at` ends (one past it), or -1 when it never does.
qsizetype markupEnd(const QByteArray& bytes, qsizetype at, bool& opens, bool& closes) {
    // Both flags stay false for comments, CDATA, declarations, processing instructions and
    // self-closing elements, none of which change the depth.
    opens = closes = false;
    if (bytes.mid(at, 4) == "<!--") {
        const qsizetype end = bytes.indexOf("-->", at + 4);
        return end < 0 ? -1 : end + 3;
    }
    // CDATA is skipped whole, since a "<" or "&#0;" inside it is plain text, neither markup nor a
    // reference.
    if (bytes.mid(at, 9) == "<![CDATA[") {
        const qsizetype end = bytes.indexOf("]]>", at + 9);
        return end < 0 ? -1 : end + 3;
    }
    const char kind = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
    char quote = '\0';
    for (qsizetype i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Inside a quoted attribute value, ">" does not end the tag, and the other kind of quote
        // is an ordinary character.
        if (quote) {
            if (c == quote)
                quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            if (kind == '/')
                closes = true;
            else if (kind != '?' && kind != '!' && bytes[i - 1] != '/')
                opens = true;
            return i + 1;
        }
    }
    return -1;
}

// Tracks the element depth with a counter: the 257th element open at once is refused. A raw zero
// byte is refused anywhere, which also rules out UTF-16 text with ASCII markup.
bool xmlSafe(const QByteArray& bytes) {
    if (bytes.contains('\0'))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '&' && i + 1 < bytes.size() && bytes[i + 1] == '#') {
            if (isNullReference(bytes, i))
                return false;
            ++i;
        } else if (c == '<') {
            bool opens = false;
            bool closes = false;
            const qsizetype end = markupEnd(bytes, i, opens, closes);
            if (end < 0)
                return true; // unterminated: the parser refuses it without going deeper
            if (opens && ++depth > kMaxDepth)
                return false;
            // A stray closing tag cannot push the depth below zero and so buy extra levels for
            // what follows.
            if (closes)
                depth = std::max(0, depth - 1);
            i = end;
        } else {
            ++i;
        }
    }
    return true;
}

// ---- binary ----

class BinaryScan {
public:
    // Keeps a pointer into the bytes without copying them, so the array must outlive the scan.
    explicit BinaryScan(const QByteArray& bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData())),
          m_size(static_cast<std::uint64_t>(bytes.size())) {}

    // Reads the trailer and checks that the whole offset table fits before it. Capping the object
    // count at the file size also bounds the per-object arrays in walk.
    bool safe() {
        constexpr std::uint64_t kHeader = 8;
        constexpr std::uint64_t kTrailer = 32;
        if (m_size < kHeader + kTrailer)
            return true; // too short to hold an object: refused without recursion
        const std::uint64_t trailer = m_size - kTrailer;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        m_count = number(trailer + 8, 8);
        const std::uint64_t top = number(trailer + 16, 8);
        m_table = number(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0 ||
            m_count > m_size || top >= m_count || m_table >= trailer ||
            m_count > (trailer - m_table) / m_offsetSize)
            return false;
        return walk(top);
    }

private:
    // One object on the path from the root: the children it refers to, the next one to visit and
    // the greatest depth found below it.
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        int deepestChild = 0;
    };
    // An open object is still on the stack; a done one has its final depth and node count.
    enum State : unsigned char { unseen, open, done };

    // Big-endian: the bytes 01 02 give 258. It does no bounds check, so callers must have
    // established that the range lies inside the data.
    std::uint64_t number(std::uint64_t at, unsigned width) const {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | m_data[at + i];
        return value;
    }

    // The object's children, and whether it is one libplist may be given.
    bool inspect(std::uint64_t object, std::vector<std::uint64_t>& children) const {
        children.clear();
        const std::uint64_t at = number(m_table + object * m_offsetSize, m_offsetSize);
        if (at >= m_size)
            return false;
        const unsigned char marker = m_data[at];
        const unsigned type = marker >> 4;
        if (type != 0x5 && type != 0x6 && type != 0xA && type != 0xC && type != 0xD)
            return true;
        std::uint64_t length = marker & 0x0F;
        std::uint64_t start = at + 1;
        // A low nibble of 15 means the length follows as an integer object: 5F 10 14 starts a
        // 20-byte string whose text begins three bytes after the marker.
        if (length == 0x0F) {
            if (start >= m_size || (m_data[start] >> 4) != 0x1)
                return false;
            const unsigned width = 1u << (m_data[start] & 0x0F);
            if (width > 8 || start + 1 + width > m_size)
                return false;
            length = number(start + 1, width);
            start += 1 + width;
        }
        const std::uint64_t room = m_size - start;
        if (type == 0x5 || type == 0x6) {
            const std::uint64_t unit = type == 0x5 ? 1 : 2;
            if (length > room / unit)
                return false;
            for (std::uint64_t i = 0; i < length; ++i) {
                // In UTF-16 both bytes must be zero to count, so 00 41 passes.
                if (unit == 1 ? m_data[start + i] == 0 : number(start + 2 * i, 2) == 0)
                    return false;
            }
            return true;
        }
        // A dictionary stores its key references followed by its value references, hence twice the
        // length. Doubling could wrap for a huge length, which the separate test of length against
        // room catches.
        const std::uint64_t refs = type == 0xD ? 2 * length : length;
        if (length > room || refs > room / m_refSize)
            return false;
        children.reserve(refs);
        for (std::uint64_t i = 0; i < refs; ++i) {
            const std::uint64_t child = number(start + i * m_refSize, m_refSize);
            // Child numbers index the per-object arrays in walk, so they must be below the count.
            if (child >= m_count)
                return false;
            children.push_back(child);
        }
        return true;
    }

    // Depth-first without recursion; each object's depth and expanded size are worked out once.
    bool walk(std::uint64_t top) {
        std::vector<State> state(m_count, unseen);
        std::vector<int> depth(m_count, 0);
        std::vector<std::uint64_t> nodes(m_count, 0);
        std::vector<Frame> stack;
        // Pushes an object as the new end of the path. Leaves take a level too, so an array
        // holding one string has depth 2.
        auto enter = [&](std::uint64_t object) {
            Frame frame{object, {}};
            if (!inspect(object, frame.children))
                return false;
            state[object] = open;
            nodes[object] = 1;
            stack.push_back(std::move(frame));
            return static_cast<int>(stack.size()) <= kMaxDepth;
        };
        if (!enter(top))
            return false;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.children.size()) {
                state[frame.object] = done;
                depth[frame.object] = frame.deepestChild + 1;
                // Copied first, because pop_back destroys the frame that the reference points to.
                const std::uint64_t object = frame.object;
                stack.pop_back();
                if (!stack.empty()) {
                    Frame& parent = stack.back();
                    parent.deepestChild = std::max(parent.deepestChild, depth[object]);
                    // Counts repeated references as copies. With 22 nested arrays, each naming the
                    // next twice above one leaf, the total would be 2^23 - 1 and is refused; 21
                    // give 2^22 - 1 and pass.
                    nodes[parent.object] =
                        std::min(kMaxExpandedNodes + 1, nodes[parent.object] + nodes[object]);
                    if (nodes[parent.object] > kMaxExpandedNodes)
                        return false;
                }
                continue;
            }
            // The index advances before enter is called, since its push may move the stack and
            // leave this reference dangling.
            const std::uint64_t child = frame.children[frame.next++];
            if (state[child] == open)
                return false; // a cycle
            if (state[child] == done) {
                // A shared object may turn up again deeper down: at stack size 200, a child of
                // depth 57 would reach 257 and is refused.
                if (static_cast<int>(stack.size()) + depth[child] > kMaxDepth)
                    return false;
                frame.deepestChild = std::max(frame.deepestChild, depth[child]);
                nodes[frame.object] = std::min(kMaxExpandedNodes + 1, nodes[frame.object] + nodes[child]);
                if (nodes[frame.object] > kMaxExpandedNodes)
                    return false;
                continue;
            }
            if (!enter(child))
                return false;
        }
        return true;
    }

    const unsigned char* m_data;
    std::uint64_t m_size;
    // Set from the trailer by safe() before anything in inspect or walk uses them.
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_table = 0;
};

} // namespace

bool safeToParse(const QByteArray& bytes) {
    if (bytes.startsWith("bplist00"))
        return BinaryScan(bytes).safe();
    return xmlSafe(bytes);
}

} // namespace orbel::platform::PropertyListScan
