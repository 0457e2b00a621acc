// Shared key texts and their order.
//
// A shared text is folded to lower case and holds the handles of the keys it
// embeds. Its spine is the chain of texts reached through the first handle of
// each: the text of a key is the part before its first handle (its head), the
// whole text of that handle, then the rest. Gates built one on another make
// long spines, and two keys of one chain share a long run of equal heads.
// Each shared text keeps jumps down its spine by powers of two, with an id of
// the run of heads each jump passes, so the first difference between two
// spines is found in a logarithmic number of steps.
#include "nbl_key.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

// One step of a jump down a spine: the text reached and the id of the run
// of heads passed.
struct NBL_KEY_LEVEL {
    const NBL_KEY_NODE *jump;
    uint32_t run;
};

// Made in the table's blocks, its levels right after it: a comparison walks
// the levels of text after text, and each text's sit on one cache line or
// two, close to the texts made just before it (a chain's texts are made in
// order).
struct NBL_KEY_NODE {
    std::string text;               // folded; handles as they were written
    std::vector<uint32_t> handles;  // offsets of the handles in text
    uint32_t depth = 0;             // heads on the spine
    uint32_t rest = 0;              // offset after the first handle
    // levels()[k]: the text 2^k steps down the spine, and the id of the 2^k
    // heads from here on.
    uint32_t level_count = 0;

    NBL_KEY_LEVEL *levels() { return reinterpret_cast<NBL_KEY_LEVEL *>(this + 1); }
    const NBL_KEY_LEVEL *levels() const { return reinterpret_cast<const NBL_KEY_LEVEL *>(this + 1); }
    const NBL_KEY_NODE *jump(size_t k) const { return levels()[k].jump; }
    uint32_t run(size_t k) const { return levels()[k].run; }
};
static_assert(sizeof(NBL_KEY_NODE) % alignof(NBL_KEY_LEVEL) == 0, "levels follow the node aligned");

namespace {

// Texts longer than this are shared even without a handle inside.
const size_t SHARE_FROM = 160;

uint32_t handle_check(uintptr_t address)
{
    uint64_t h = static_cast<uint64_t>(address) * 0x9E3779B97F4A7C15ULL;
    return static_cast<uint32_t>(h >> 32) ^ 0x4B59u;
}

std::string handle_of(const NBL_KEY_NODE *node)
{
    std::string handle(NBL_KEY_HANDLE_SIZE, '\x01');
    uintptr_t address = reinterpret_cast<uintptr_t>(node);
    uint32_t check = handle_check(address);
    std::memcpy(&handle[1], &address, sizeof address);
    std::memcpy(&handle[1 + sizeof address], &check, sizeof check);
    return handle;
}

const NBL_KEY_NODE *read_handle(const char *at)
{
    uintptr_t address;
    uint32_t check;
    std::memcpy(&address, at + 1, sizeof address);
    std::memcpy(&check, at + 1 + sizeof address, sizeof check);
    return check == handle_check(address) ? reinterpret_cast<const NBL_KEY_NODE *>(address) : nullptr;
}

// Every shared text, by its bytes, and the ids of heads and runs. Kept while
// the library is loaded: keys are copied freely and hold no count.
struct KEY_TABLE {
    std::mutex lock;
    // Keyed by a view of the node's own text.
    std::unordered_map<std::string_view, NBL_KEY_NODE *> nodes;
    std::unordered_map<std::string, uint32_t> heads;
    std::unordered_map<uint64_t, uint32_t> runs;
    uint32_t next_id = 1;
    // The nodes, one after another in blocks.
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t block_used = 0, block_size = 0;

    ~KEY_TABLE()
    {
        for (auto &entry : nodes)
            entry.second->~NBL_KEY_NODE();
    }
    uint32_t head_id(const std::string &head)
    {
        auto found = heads.emplace(head, next_id);
        if (found.second)
            ++next_id;
        return found.first->second;
    }
    uint32_t run_id(uint32_t first, uint32_t second)
    {
        auto found = runs.emplace((static_cast<uint64_t>(first) << 32) | second, next_id);
        if (found.second)
            ++next_id;
        return found.first->second;
    }
    // A node with room for `levels` levels after it.
    NBL_KEY_NODE *make_node(uint32_t levels)
    {
        const size_t size = sizeof(NBL_KEY_NODE) + levels * sizeof(NBL_KEY_LEVEL);
        if (block_used + size > block_size) {
            block_size = std::max<size_t>(size, 64 * 1024);
            blocks.emplace_back(new char[block_size]);
            block_used = 0;
        }
        NBL_KEY_NODE *node = new (blocks.back().get() + block_used) NBL_KEY_NODE;
        block_used += size;
        node->level_count = levels;
        return node;
    }
};

KEY_TABLE &table()
{
    static KEY_TABLE shared;
    return shared;
}

// The number of levels of a text `depth` heads deep: jumps of 1, 2, 4, ...
// up to depth steps.
uint32_t levels_for(uint32_t depth)
{
    uint32_t levels = 0;
    while (levels < 32 && (uint64_t(1) << levels) <= depth)
        ++levels;
    return levels;
}

const NBL_KEY_NODE *share(std::string text, std::vector<uint32_t> handles)
{
    KEY_TABLE &t = table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto found = t.nodes.find(std::string_view(text));
    if (found != t.nodes.end())
        return found->second;
    const NBL_KEY_NODE *child = nullptr;
    uint32_t depth = 0;
    if (!handles.empty()) {
        child = read_handle(text.data() + handles[0]);
        depth = child->depth + 1;
    }
    NBL_KEY_NODE *node = t.make_node(levels_for(depth));
    node->text = std::move(text);
    node->handles = std::move(handles);
    node->depth = depth;
    if (child) {
        const uint32_t first = node->handles[0];
        node->rest = first + static_cast<uint32_t>(NBL_KEY_HANDLE_SIZE);
        NBL_KEY_LEVEL *level = node->levels();
        level[0] = {child, t.head_id(node->text.substr(0, first))};
        for (uint32_t k = 1; k < node->level_count; ++k) {
            const NBL_KEY_NODE *half = level[k - 1].jump;
            level[k] = {half->jump(k - 1), t.run_id(level[k - 1].run, half->run(k - 1))};
        }
    }
    t.nodes.emplace(std::string_view(node->text), node);
    return node;
}

// The text `steps` steps down the spine of node.
const NBL_KEY_NODE *down(const NBL_KEY_NODE *node, uint32_t steps)
{
    for (size_t k = 0; steps; ++k, steps >>= 1)
        if (steps & 1)
            node = node->jump(k);
    return node;
}

// How a comparison of two texts ended.
enum OUTCOME { BEFORE, AFTER, EQUAL, FIRST_IS_PREFIX, SECOND_IS_PREFIX };

// A text read byte by byte: a stack of pieces being read, then the rests of
// the spine of `spine` from step `spine_steps` - 1 up to step 0.
class READER {
public:
    void push(const NBL_KEY_NODE *node, uint32_t from)
    {
        PIECE piece{node, node->text.data() + from, node->text.data() + node->text.size(), 0};
        while (piece.next_handle < node->handles.size() && node->handles[piece.next_handle] < from)
            ++piece.next_handle;
        m_pieces.push(piece);
    }
    void push_plain(const std::string &text) { m_pieces.push(PIECE{nullptr, text.data(), text.data() + text.size(), 0}); }
    void follow_spine(const NBL_KEY_NODE *root, uint32_t steps)
    {
        m_spine = root;
        m_spine_steps = steps;
    }
    // False once the text is read to its end.
    bool settle()
    {
        for (;;) {
            while (!m_pieces.empty() && m_pieces.back().at == m_pieces.back().end)
                m_pieces.pop();
            if (!m_pieces.empty())
                return true;
            if (!m_spine_steps)
                return false;
            --m_spine_steps;
            const NBL_KEY_NODE *node = down(m_spine, m_spine_steps);
            push(node, node->rest);
        }
    }
    // The handle read next, if the next bytes are one (settled first).
    const NBL_KEY_NODE *handle_here() const
    {
        const PIECE &piece = m_pieces.back();
        if (!piece.node || piece.next_handle >= piece.node->handles.size())
            return nullptr;
        if (piece.at != piece.node->text.data() + piece.node->handles[piece.next_handle])
            return nullptr;
        return read_handle(piece.at);
    }
    void skip_handle()
    {
        PIECE &piece = m_pieces.back();
        piece.at += NBL_KEY_HANDLE_SIZE;
        ++piece.next_handle;
    }
    // The plain bytes read next, up to the next handle or the piece's end.
    const char *plain(size_t &count) const
    {
        const PIECE &piece = m_pieces.back();
        const char *stop = piece.end;
        if (piece.node && piece.next_handle < piece.node->handles.size())
            stop = piece.node->text.data() + piece.node->handles[piece.next_handle];
        count = static_cast<size_t>(stop - piece.at);
        return piece.at;
    }
    void skip_plain(size_t count) { m_pieces.back().at += count; }

private:
    struct PIECE {
        const NBL_KEY_NODE *node;  // null for a plain text
        const char *at;
        const char *end;
        size_t next_handle;
    };
    // A stack that holds its first few pieces in place: a comparison
    // rarely reads more than two texts deep.
    class STACK {
    public:
        bool empty() const { return m_size == 0; }
        PIECE &back() { return m_size <= IN_PLACE ? m_in_place[m_size - 1] : m_more.back(); }
        const PIECE &back() const { return m_size <= IN_PLACE ? m_in_place[m_size - 1] : m_more.back(); }
        void push(const PIECE &piece)
        {
            if (m_size < IN_PLACE)
                m_in_place[m_size] = piece;
            else
                m_more.push_back(piece);
            ++m_size;
        }
        void pop()
        {
            if (m_size > IN_PLACE)
                m_more.pop_back();
            --m_size;
        }

    private:
        static const size_t IN_PLACE = 4;
        PIECE m_in_place[IN_PLACE];
        std::vector<PIECE> m_more;
        size_t m_size = 0;
    };
    STACK m_pieces;
    const NBL_KEY_NODE *m_spine = nullptr;
    uint32_t m_spine_steps = 0;
};

// Reads two texts on to their first difference, or to a pair of handles to
// different texts, which it leaves for the caller to compare (x_node and
// y_node, with the handles skipped); NONE then.
const int NONE = -1;

int read_to_difference(READER &x, READER &y, const NBL_KEY_NODE *&x_node, const NBL_KEY_NODE *&y_node)
{
    for (;;) {
        bool x_more = x.settle();
        bool y_more = y.settle();
        if (!x_more || !y_more)
            return x_more ? SECOND_IS_PREFIX : y_more ? FIRST_IS_PREFIX : EQUAL;
        x_node = x.handle_here();
        y_node = y.handle_here();
        if (x_node && y_node) {
            x.skip_handle();
            y.skip_handle();
            if (x_node == y_node)
                continue;
            return NONE;
        }
        if (x_node) {
            x.skip_handle();
            x.push(x_node, 0);
            continue;
        }
        if (y_node) {
            y.skip_handle();
            y.push(y_node, 0);
            continue;
        }
        size_t x_count, y_count;
        const char *a = x.plain(x_count);
        const char *b = y.plain(y_count);
        size_t n = x_count < y_count ? x_count : y_count;
        for (size_t i = 0; i < n; ++i) {
            if (a[i] == b[i])
                continue;
            unsigned char p = LESS_C_STRING::fold(static_cast<unsigned char>(a[i]));
            unsigned char q = LESS_C_STRING::fold(static_cast<unsigned char>(b[i]));
            if (p != q)
                return p < q ? BEFORE : AFTER;
        }
        x.skip_plain(n);
        y.skip_plain(n);
    }
}

// The number of heads two spines share from the top.
uint32_t shared_heads(const NBL_KEY_NODE *x, const NBL_KEY_NODE *y)
{
    uint32_t steps = 0;
    for (size_t k = std::min(x->level_count, y->level_count); k-- > 0;) {
        if (k < x->level_count && k < y->level_count && x->run(k) == y->run(k)) {
            x = x->jump(k);
            y = y->jump(k);
            steps += uint32_t(1) << k;
        }
    }
    return steps;
}

// The first step at which two spines of one depth reach the same text, or
// -1 when they never do.
int64_t first_shared_step(const NBL_KEY_NODE *x, const NBL_KEY_NODE *y)
{
    if (x == y)
        return 0;
    uint32_t steps = 0;
    for (size_t k = x->level_count; k-- > 0;) {
        if (k < x->level_count && x->jump(k) != y->jump(k)) {
            x = x->jump(k);
            y = y->jump(k);
            steps += uint32_t(1) << k;
        }
    }
    if (!x->level_count)
        return -1;
    return static_cast<int64_t>(steps) + 1;
}

// Readers set to compare two shared texts that differ: from the first step
// at which their spines part, or from above the text both spines reach.
void start_comparison(const NBL_KEY_NODE *x, const NBL_KEY_NODE *y, READER &a, READER &b)
{
    const uint32_t heads = shared_heads(x, y);
    // Spines that part at their first head never reach a shared text
    // before they part.
    const int64_t shared = heads && x->depth == y->depth ? first_shared_step(x, y) : -1;
    if (shared >= 0 && heads >= shared) {
        // Equal from the start through the text both spines reach: the
        // rests above it decide.
        a.follow_spine(x, static_cast<uint32_t>(shared));
        b.follow_spine(y, static_cast<uint32_t>(shared));
    } else {
        a.follow_spine(x, heads);
        b.follow_spine(y, heads);
        a.push(down(x, heads), 0);
        b.push(down(y, heads), 0);
    }
}

// Compares two texts read by a and b. Where both meet handles to different
// texts, those two are compared first, as a comparison of their own kept on
// a list with the ones waiting for it: texts nest as deep as a chain of gates
// is long.
OUTCOME compare_readers(READER &a, READER &b)
{
    struct WAITING {
        READER a, b;
        const NBL_KEY_NODE *x_node, *y_node;  // the texts compared for it
    };
    std::vector<WAITING> waiting;
    READER x = std::move(a), y = std::move(b);
    for (;;) {
        const NBL_KEY_NODE *x_node = nullptr, *y_node = nullptr;
        int outcome = read_to_difference(x, y, x_node, y_node);
        if (outcome == NONE) {
            waiting.push_back({std::move(x), std::move(y), x_node, y_node});
            x = READER();
            y = READER();
            start_comparison(x_node, y_node, x, y);
            continue;
        }
        // The two texts compared for the comparison waiting last: where one
        // starts the other, it reads on into both; else their order is
        // the order of the two it waits on.
        if (waiting.empty() || outcome == BEFORE || outcome == AFTER)
            return static_cast<OUTCOME>(outcome);
        WAITING &last = waiting.back();
        x = std::move(last.a);
        y = std::move(last.b);
        if (outcome != EQUAL) {
            x.push(last.x_node, 0);
            y.push(last.y_node, 0);
        }
        waiting.pop_back();
    }
}

OUTCOME compare_nodes(const NBL_KEY_NODE *x, const NBL_KEY_NODE *y)
{
    if (x == y)
        return EQUAL;
    READER a, b;
    start_comparison(x, y, a, b);
    return compare_readers(a, b);
}

}  // namespace

const NBL_KEY_NODE *nbl_key_node(const char *key, size_t size)
{
    if (size != NBL_KEY_HANDLE_SIZE || key[0] != '\x01')
        return nullptr;
    return read_handle(key);
}

std::string nbl_key_finish(std::string text)
{
    std::vector<uint32_t> handles;
    for (size_t at = text.find('\x01'); at != std::string::npos; at = text.find('\x01', at + 1))
        if (at + NBL_KEY_HANDLE_SIZE <= text.size() && read_handle(text.data() + at)) {
            handles.push_back(static_cast<uint32_t>(at));
            at += NBL_KEY_HANDLE_SIZE - 1;
        }
    if (handles.empty() && text.size() <= SHARE_FROM)
        return text;
    // Fold the bytes outside the handles.
    size_t from = 0;
    for (size_t i = 0; i <= handles.size(); ++i) {
        size_t to = i < handles.size() ? handles[i] : text.size();
        for (size_t j = from; j < to; ++j)
            text[j] = static_cast<char>(LESS_C_STRING::fold(static_cast<unsigned char>(text[j])));
        from = to + NBL_KEY_HANDLE_SIZE;
    }
    return handle_of(share(std::move(text), std::move(handles)));
}

namespace {

// The text of a shared key with every handle in it spelt out, down through
// the texts it names (kept on a list: a chain's texts nest as deep as the
// chain is long).
void write_text(const NBL_KEY_NODE *node, std::string &out)
{
    struct PLACE {
        const NBL_KEY_NODE *node;
        size_t next_handle;  // in node->handles
        size_t from;         // the first byte of node->text not yet written
    };
    std::vector<PLACE> places(1, {node, 0, 0});
    while (!places.empty()) {
        PLACE &place = places.back();
        const NBL_KEY_NODE *at = place.node;
        if (place.next_handle == at->handles.size()) {
            out.append(at->text, place.from, std::string::npos);
            places.pop_back();
            continue;
        }
        const uint32_t handle = at->handles[place.next_handle++];
        out.append(at->text, place.from, handle - place.from);
        place.from = handle + NBL_KEY_HANDLE_SIZE;
        places.push_back({read_handle(at->text.data() + handle), 0, 0});
    }
}

}  // namespace

std::string nbl_key_text(const std::string &key)
{
    const NBL_KEY_NODE *node = nbl_key_node(key);
    if (!node)
        return key;
    std::string out;
    write_text(node, out);
    return out;
}

int nbl_key_compare(const std::string &a, const std::string &b)
{
    const NBL_KEY_NODE *x = nbl_key_node(a);
    const NBL_KEY_NODE *y = nbl_key_node(b);
    OUTCOME outcome;
    if (x && y) {
        outcome = compare_nodes(x, y);
    } else {
        READER first, second;
        if (x)
            first.push(x, 0);
        else
            first.push_plain(a);
        if (y)
            second.push(y, 0);
        else
            second.push_plain(b);
        outcome = compare_readers(first, second);
    }
    switch (outcome) {
    case BEFORE:
    case FIRST_IS_PREFIX:
        return -1;
    case AFTER:
    case SECOND_IS_PREFIX:
        return 1;
    default:
        return 0;
    }
}
