// Keys that embed other keys order and match exactly as their full texts do.
#include "nbl_key.h"
#include "nbl_key_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A key as the registry holds it, beside the full text it stands for.
struct KEY {
    std::string key;
    std::string text;
};

int sign(int v) { return (v > 0) - (v < 0); }

int text_order(const std::string &a, const std::string &b)
{
    LESS_C_STRING less;
    return less(a, b) ? -1 : less(b, a) ? 1 : 0;
}

std::string folded(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(LESS_C_STRING::fold(static_cast<unsigned char>(c)));
    return text;
}

class KEY_MAKER {
public:
    explicit KEY_MAKER(unsigned seed) : m_random(seed) {}

    KEY leaf()
    {
        static const char *const names[] = {"a", "A", "ab", "a;b", "data", "DATA", "q", "sel_node", "a;gnrtr;top"};
        std::string name = names[m_random() % (sizeof names / sizeof *names)];
        if (m_random() % 3 == 0)
            name += std::to_string(m_random() % 4);
        std::string text = "PORT;" + name;
        return KEY{text, text};
    }
    std::string parent() { return m_random() % 4 ? "GNRTR;top;u1" : "GNRTR;Top;u12"; }

    // A gate as the framework builds its key: operation, then each
    // operand's key and its generator's key.
    KEY gate(const std::string &operation, const KEY &first, const KEY *second)
    {
        std::string p = parent();
        std::string key = "LGC;" + operation + ";" + first.key + ";" + p;
        std::string text = "LGC;" + operation + ";" + first.text + ";" + p;
        if (second) {
            std::string q = parent();
            key += ";" + second->key + ";" + q;
            text += ";" + second->text + ";" + q;
        }
        return KEY{nbl_key_finish(key), text};
    }
    KEY range(const KEY &port)
    {
        std::string tail = ";" + parent() + ";NULL;" + std::to_string(m_random() % 3) + ";0";
        return KEY{nbl_key_finish("RNG;" + port.key + tail), "RNG;" + port.text + tail};
    }
    std::string operation()
    {
        static const char *const operations[] = {"AND", "OR", "XOR", "NOT", "and"};
        return operations[m_random() % 5];
    }
    size_t pick(size_t n) { return m_random() % n; }

private:
    std::mt19937 m_random;
};

// Keys of every shape the comparison takes shortcuts through: long chains
// nested on either side, chains that share their start and part later,
// chains over one base with different rests, ranges of gates, case variants
// and operands whose texts start one another.
std::vector<KEY> mixed_keys(unsigned seed)
{
    KEY_MAKER make(seed);
    std::vector<KEY> keys;
    for (int i = 0; i < 12; ++i)
        keys.push_back(make.leaf());
    for (int chain = 0; chain < 10; ++chain) {
        KEY at = keys[make.pick(keys.size())];
        const int depth = 1 + static_cast<int>(make.pick(chain % 2 ? 60 : 12));
        const bool left = make.pick(2);
        for (int step = 0; step < depth; ++step) {
            // The other operand: a port, or now and then a key made before.
            const KEY other = keys[make.pick(make.pick(4) ? 12 : keys.size())];
            if (at.text.size() + other.text.size() > 6000)
                break;
            const std::string operation = chain % 3 ? "AND" : make.operation();
            at = left ? make.gate(operation, at, &other) : make.gate(operation, other, &at);
            if (make.pick(5) == 0)
                at = make.range(at);
            if (make.pick(3) == 0)
                keys.push_back(at);
        }
        keys.push_back(at);
    }
    // Forks: one deep base, then branches alike but for one operand at
    // some step, so that the spines meet at the base and the rests decide.
    const KEY base = keys.back();
    for (int fork = 0; fork < 8; ++fork) {
        const int depth = 1 + static_cast<int>(make.pick(20));
        const int differ_at = static_cast<int>(make.pick(static_cast<size_t>(depth)));
        KEY at = base;
        for (int step = 0; step < depth; ++step) {
            const bool differ = step == differ_at;
            const KEY other = keys[differ && make.pick(2) ? make.pick(12) : step % 12];
            at = make.gate(differ && make.pick(2) ? "OR" : "AND", at, &other);
            keys.push_back(at);
        }
    }
    for (int i = 0; i < 60; ++i) {
        const KEY a = keys[make.pick(keys.size())];
        const KEY b = keys[make.pick(keys.size())];
        if (a.text.size() + b.text.size() > 6000)
            continue;
        switch (make.pick(3)) {
        case 0:
            keys.push_back(make.gate(make.operation(), a, &b));
            break;
        case 1:
            keys.push_back(make.gate("NOT", a, nullptr));
            break;
        default:
            keys.push_back(make.range(a));
        }
    }
    return keys;
}

TEST(SharedKeys, OrderAndMatchAsTheirFullTexts)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<KEY> keys = mixed_keys(seed);
        size_t shared = 0;
        for (const KEY &a : keys) {
            shared += nbl_key_node(a.key) != nullptr;
            ASSERT_EQ(folded(nbl_key_text(a.key)), folded(a.text));
            for (const KEY &b : keys) {
                const int expected = text_order(a.text, b.text);
                ASSERT_EQ(sign(nbl_key_compare(a.key, b.key)), expected) << a.text << "\n" << b.text;
                ASSERT_EQ(LESS_KEY()(a.key, b.key), expected < 0);
                // Equal texts share their bytes, so the hashed index finds them.
                ASSERT_EQ(NBL_KEY_INDEX::equal(a.key.data(), a.key.size(), b.key.data(), b.key.size()), expected == 0);
                if (expected == 0) {
                    ASSERT_EQ(NBL_KEY_INDEX::hash(a.key.data(), a.key.size()),
                              NBL_KEY_INDEX::hash(b.key.data(), b.key.size()));
                }
            }
        }
        EXPECT_GT(shared, keys.size() / 2);
    }
}

// A registry of keys of every shape walks in the order of the full texts.
TEST(SharedKeys, RegistryWalksInTextOrder)
{
    const std::vector<KEY> keys = mixed_keys(4);
    std::map<std::string, const KEY *, LESS_KEY> registry;
    for (const KEY &key : keys)
        registry.emplace(key.key, &key);
    std::map<std::string, const KEY *, LESS_C_STRING> by_text;
    for (const KEY &key : keys)
        by_text.emplace(key.text, &key);
    ASSERT_EQ(registry.size(), by_text.size());
    auto it = by_text.begin();
    for (const auto &entry : registry) {
        EXPECT_EQ(folded(entry.second->text), folded(it->second->text));
        ++it;
    }
}

// The keys of a chain of gates stay short however long the chain, and the
// chain's keys order as their texts: by depth, the deeper first here, where
// the first operand's text ("port;...") orders before another gate's ("lgc;").
TEST(SharedKeys, ChainKeysStayShortAndOrdered)
{
    std::string key = "PORT;lock0";
    std::vector<std::string> chain;
    for (int i = 1; i <= 3000; ++i) {
        key = nbl_key_finish("LGC;AND;" + key + ";GNRTR;cal;u1;PORT;lock" + std::to_string(i) + ";GNRTR;cal;u1");
        ASSERT_LE(key.size(), 160u);
        chain.push_back(key);
    }
    std::map<std::string, int, LESS_KEY> registry;
    for (size_t i = 0; i < chain.size(); ++i)
        registry.emplace(chain[i], static_cast<int>(i));
    ASSERT_EQ(registry.size(), chain.size());
    int expected = static_cast<int>(chain.size());
    for (const auto &entry : registry)
        EXPECT_EQ(entry.second, --expected);
    // The same text built again is the same key.
    EXPECT_EQ(nbl_key_finish("LGC;AND;" + chain[10] + ";GNRTR;CAL;U1;PORT;LOCK12;GNRTR;cal;u1"), chain[11]);
}

// Two chains far deeper than the stack could follow by calls, alike but for
// their innermost operand, and each step's first operand a shared text of
// its own: comparing them reads down through every step's rest.
TEST(SharedKeys, ChainsDeeperThanTheStackCompareAndSpellOut)
{
    const std::string long_port = nbl_key_finish("PORT;" + std::string(170, 'w'));
    ASSERT_NE(nbl_key_node(long_port), nullptr);
    const int depth = 100000;
    auto chain = [&](const std::string &bottom) {
        std::string key = bottom;
        for (int i = 0; i < depth; ++i)
            key = nbl_key_finish("LGC;AND;" + long_port + ";GNRTR;cal;u1;" + key + ";GNRTR;cal;u1");
        return key;
    };
    const std::string a = chain("PORT;a");
    const std::string b = chain("PORT;b");
    EXPECT_LT(nbl_key_compare(a, b), 0);
    EXPECT_GT(nbl_key_compare(b, a), 0);
    EXPECT_TRUE(LESS_KEY()(a, b));
    const std::string text = nbl_key_text(a);
    const std::string step_head = "lgc;and;port;" + std::string(170, 'w') + ";gnrtr;cal;u1;";
    const std::string step_tail = ";gnrtr;cal;u1";
    ASSERT_EQ(text.size(), depth * (step_head.size() + step_tail.size()) + 6);
    EXPECT_EQ(text.substr(0, step_head.size()), step_head);
    EXPECT_EQ(text.substr((depth - 1) * step_head.size(), step_head.size() + 6 + step_tail.size()),
              step_head + "port;a" + step_tail);
}

// A plain text that only looks like a handle is a plain text.
TEST(SharedKeys, LookalikeTextIsPlain)
{
    std::string lookalike(NBL_KEY_HANDLE_SIZE, '\x01');
    EXPECT_EQ(nbl_key_node(lookalike), nullptr);
    EXPECT_EQ(nbl_key_finish(lookalike), lookalike);
    EXPECT_EQ(nbl_key_text(lookalike), lookalike);
    EXPECT_LT(nbl_key_compare(lookalike, "PORT;a"), 0);
    // As a plain text it matches case-blind, in the registry and its index.
    const std::string upper = std::string(1, '\x01') + "ABCDEFGHIJKL";
    const std::string lower = std::string(1, '\x01') + "abcdefghijkl";
    ASSERT_EQ(upper.size(), NBL_KEY_HANDLE_SIZE);
    EXPECT_EQ(nbl_key_compare(upper, lower), 0);
    EXPECT_TRUE(NBL_KEY_INDEX::equal(upper.data(), upper.size(), lower.data(), lower.size()));
}

}  // namespace
