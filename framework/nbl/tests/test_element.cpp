#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "less_c_string.h"
#include "nbl_key_index.h"
#include "nbl_objlist.h"
#include "nbl_test_fixtures.h"

namespace {

struct ITEM : NBL_COLLECTABLE_OBJECT {
    explicit ITEM(int v) : value(v) {}
    int value;
};

TEST(ObjList, GrowsLinearlyAndKeepsOrder)
{
    NBL_OBJ_LIST empty(0);
    EXPECT_EQ(empty.get_capacity(), 0);
    empty.reset_list_iterator();
    EXPECT_FALSE(empty.move_to_next_item());
    empty.add(new ITEM(0));
    EXPECT_EQ(empty.get_capacity(), 64);

    NBL_OBJ_LIST list;
    for (int i = 0; i < 65; ++i)
        list.add(new ITEM(i));
    EXPECT_EQ(list.get_capacity(), 128);
    EXPECT_EQ(list.get_count(), 65);
    int expected = 0;
    list.reset_list_iterator();
    while (list.move_to_next_item())
        EXPECT_EQ(static_cast<ITEM *>(list.get_cur_item())->value, expected++);
    EXPECT_EQ(expected, 65);

    ITEM extra(99);
    list.set_at(&extra, 65);  // index == count: ignored
    EXPECT_EQ(list.get_count(), 65);
    EXPECT_EQ(static_cast<ITEM *>(list[64])->value, 64);
}

TEST(ObjList, CopySharesSlotsAndReleasesOnce)
{
    NBL_OBJ_LIST *list = new NBL_OBJ_LIST(4);
    list->add(new ITEM(1));
    {
        NBL_OBJ_LIST copy(*list);
        EXPECT_EQ(static_cast<ITEM *>(copy[0])->value, 1);
    }
    EXPECT_EQ(static_cast<ITEM *>((*list)[0])->value, 1);
    delete list;  // ASan reports a double free if the copy released the slots
}

TEST(LessCString, FoldsOnlyAsciiCapitals)
{
    LESS_C_STRING less;
    EXPECT_TRUE(less("a_b", "abc"));
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_FALSE(less("abc", "ABC"));
    EXPECT_TRUE(less("ab", "abc"));
    // '[' lies between 'Z' and 'a': only the folded order counts.
    EXPECT_TRUE(less("[", "Z"));
    // Equal bytes and bytes equal once folded mix along long shared prefixes.
    EXPECT_TRUE(less("RNG;PORT;q;GNRTR;dffe;u7;0;x", "rng;port;Q;gnrtr;DFFE;U7;0;Y"));
    EXPECT_FALSE(less("RNG;PORT;q;GNRTR;dffe;u7;0;Y", "rng;port;Q;gnrtr;DFFE;U7;0;x"));
    EXPECT_FALSE(less("RNG;PORT;q;GNRTR;dffe;u7;0", "rng;port;Q;gnrtr;DFFE;U7;0"));
    // Bytes outside A-Z are compared unchanged (no locale folding).
    EXPECT_TRUE(less("\xC4", "\xE4"));
    EXPECT_TRUE(less("z", "\xC4"));
}

TEST(Element, FreeStandingElement)
{
    TEST_ELEMENT element(nullptr, "alone", "X;");
    EXPECT_EQ(element.get_hierarchical_name(), "alone");
    EXPECT_EQ(element.get_parent_key(), "");
    EXPECT_EQ(element.get_parent_instance_name(), "NULLSTR");
    element.change_name("renamed");
    element.re_register();
    EXPECT_EQ(element.get_name(), "renamed");
    EXPECT_EQ(element.get_key(), "X;renamed");
}

TEST(Element, RegistryOrderAndKeys)
{
    TEST_GEN gen(nullptr, "top", "");
    TEST_ELEMENT range(&gen, "r", "RNG;");
    TEST_ELEMENT port(&gen, "b", "PORT;");
    TEST_ELEMENT gate(&gen, "g", "LGC;");
    TEST_ELEMENT array(&gen, "a", "PAR_ARY;");
    TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=u1");
    (void)sub;

    std::vector<std::string> prefixes;
    for (auto &entry : gen.get_element_registry())
        prefixes.push_back(entry.first.substr(0, entry.first.find(';')));
    std::vector<std::string> order = {"GNRTR", "LGC", "PAR", "PAR_ARY", "PORT", "RNG"};
    std::vector<std::string> seen;
    for (auto &p : prefixes)
        if (seen.empty() || seen.back() != p)
            seen.push_back(p);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(gen.find_port_object("port;B"), &port);  // keys fold case
}

TEST(Element, HierarchicalNamesThroughTwoLevels)
{
    TEST_GEN top(nullptr, "top", "");
    TEST_GEN *mid = new TEST_GEN(&top, "mid", "iname=u1");
    TEST_GEN *leaf = new TEST_GEN(mid, "leaf", "iname_nochange=u2");
    leaf->initialize_param_list();
    mid->initialize_param_list();
    EXPECT_EQ(leaf->width.get_hierarchical_name(), "top|mid inst u1|leaf inst u2|LPM_WIDTH");
    TEST_ELEMENT element(leaf, "e", "X;");
    EXPECT_EQ(element.get_parent_instance_name(), "u2");
    EXPECT_EQ(element.get_parent_key(), "GNRTR;leaf;u2");
}

TEST(Element, RenameRefilesUnderNewKey)
{
    TEST_GEN gen(nullptr, "top", "");
    TEST_ELEMENT *element = new TEST_ELEMENT(&gen, "old", "PORT;");
    gen.transfer_from_list_to_map();
    element->change_name("new");
    EXPECT_EQ(gen.find_port_object("PORT;old"), nullptr);
    EXPECT_EQ(gen.find_port_object("PORT;NEW"), element);
    // The generator deletes the heap element; ASan checks it happens once.
}

TEST(Element, CopiesLeaveTheSourceRegistered)
{
    TEST_GEN gen(nullptr, "top", "");
    TEST_ELEMENT original(&gen, "p", "PORT;");
    gen.transfer_from_list_to_map();
    {
        TEST_ELEMENT copy(original);
        EXPECT_EQ(copy.get_key(), "PORT;p");
    }
    EXPECT_EQ(gen.find_port_object("PORT;p"), &original);
}

// Two elements filed under one key: the later one takes the entry. When it
// goes, the earlier one still reads its key and can be filed anew.
TEST(Element, KeyOutlivesTheEntryItLost)
{
    TEST_GEN gen(nullptr, "top", "");
    TEST_ELEMENT *first = new TEST_ELEMENT(&gen, "dup", "PORT;");
    TEST_ELEMENT *second = new TEST_ELEMENT(&gen, "dup", "PORT;");
    gen.transfer_from_list_to_map();
    EXPECT_EQ(gen.find_port_object("PORT;dup"), second);
    EXPECT_EQ(first->get_key(), "PORT;dup");
    delete second;
    EXPECT_EQ(gen.find_port_object("PORT;dup"), nullptr);
    EXPECT_EQ(first->get_key(), "PORT;dup");
    first->re_register();
    EXPECT_EQ(gen.find_port_object("PORT;dup"), first);
    EXPECT_EQ(first->get_key(), "PORT;dup");
    first->change_name("moved");
    EXPECT_EQ(first->get_key(), "PORT;moved");
    EXPECT_EQ(gen.find_port_object("PORT;moved"), first);
    EXPECT_EQ(gen.find_port_object("PORT;dup"), nullptr);
    // The generator deletes the heap element; ASan checks it happens once.
}

// An element renamed in place, as a derived netlist kind may do.
class RENAMABLE_ELEMENT : public TEST_ELEMENT {
public:
    using TEST_ELEMENT::TEST_ELEMENT;
    using NBL_ELEMENT::set_name;
};

// An element of `gen` that no registry holds (copies are never filed), with
// the key of a filed element or, from a pending one, none yet.
TEST_ELEMENT unfiled_element(NBL_GENERATOR *gen, const char *name, bool keyed)
{
    TEST_ELEMENT filed(gen, name, "PORT;");
    if (keyed)
        gen->transfer_from_list_to_map();
    return TEST_ELEMENT(filed);
}

// An element renamed in place (set_name, or an element assigned over it) is
// found under its new key, and under its old one no more, in the generator it
// belongs to afterwards; whether it was filed or still pending. That generator
// deletes it exactly once: an entry left behind under the old key would be
// walked and deleted again after the element is gone, which ASan reports.
TEST(Element, RenamedInPlaceIsFoundUnderItsNewKeyOnly)
{
    struct {
        const char *what;
        bool assign;      // assigned over, or set_name
        const char *name; // the new name
        bool other;       // the assigned element belongs to another generator
        bool keyed;       // the assigned element has its key already
        bool filed;       // filed in the registry before, or still pending
    } cases[] = {
        {"set_name, filed", false, "new", false, false, true},
        {"set_name, pending", false, "new", false, false, false},
        {"assigned over, filed", true, "new", false, true, true},
        {"assigned over, pending", true, "new", false, true, false},
        {"assigned over by one with no key yet, filed", true, "new", false, false, true},
        {"assigned over by one with no key yet, pending", true, "new", false, false, false},
        {"assigned over by one of the same name, filed", true, "old", false, true, true},
        {"assigned over by one of another generator, filed", true, "new", true, true, true},
        {"assigned over by one of another generator, pending", true, "new", true, false, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        TEST_GEN other(nullptr, "other", "");
        TEST_GEN gen(nullptr, "top", "");
        TEST_ELEMENT source = unfiled_element(c.other ? &other : &gen, c.name, c.keyed);
        RENAMABLE_ELEMENT *element = new RENAMABLE_ELEMENT(&gen, "old", "PORT;");
        if (c.filed)
            gen.transfer_from_list_to_map();
        if (c.assign)
            static_cast<TEST_ELEMENT &>(*element) = source;
        else
            element->set_name(c.name);
        TEST_GEN &owner = c.other ? other : gen;
        const std::string key = std::string("PORT;") + c.name;
        EXPECT_EQ(owner.find_port_object(key), element);
        EXPECT_EQ(element->get_key(), key);
        if (key != "PORT;old" || c.other) {
            EXPECT_EQ(gen.find_port_object("PORT;old"), nullptr);
        }
        for (TEST_GEN *g : {&gen, &other}) {
            size_t entries = 0;
            for (auto &entry : g->get_element_registry())
                entries += entry.second == element;
            EXPECT_EQ(entries, g == &owner ? 1u : 0u);
        }
    }
}

// The hashed index of registry keys agrees with the registry's ordering on
// which keys are the same: A-Z folded, nothing else (not '@'/'`', '['/'{',
// bytes from 0x80), at any place in a long key, and lengths that differ.
TEST(KeyIndex, SameKeysAsTheRegistryOrdering)
{
    const std::string prefix = "LGC;AND;PORT;sel_node;GNRTR;mux;u1;";
    std::vector<std::string> keys = {"A", "a", "Z", "z", "@", "`", "[", "{", "\xC4", "\xE4", "", "ab", "AB", "abc",
                                     "abcdefgh", "ABCDEFGH", "abcdefgh1", "abcdefgI", "abcdefgi"};
    for (const std::string &k : std::vector<std::string>(keys)) {
        keys.push_back(prefix + k);
        keys.push_back(k + prefix);
    }
    LESS_C_STRING less;
    for (const std::string &a : keys)
        for (const std::string &b : keys) {
            SCOPED_TRACE("'" + a + "' and '" + b + "'");
            bool same = !less(a, b) && !less(b, a);
            EXPECT_EQ(NBL_KEY_INDEX::equal(a.data(), a.size(), b.data(), b.size()), same);
            if (same) {
                EXPECT_EQ(NBL_KEY_INDEX::hash(a.data(), a.size()), NBL_KEY_INDEX::hash(b.data(), b.size()));
            }
        }
}

// Entries inserted and erased in random order are found exactly while they
// are in the map, and never after: erasing shifts the entries that follow in
// a probe run, and one left unreachable would be a lost gate or range.
TEST(KeyIndex, FindsWhatTheMapHoldsThroughInsertsAndErases)
{
    NBL_KEY_INDEX::MAP map;
    NBL_KEY_INDEX index;
    index.build(map);
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back("RNG;PORT;data" + std::to_string(random() % 5000) + ";" + std::to_string(i % 7));
    for (int round = 0; round < 4; ++round) {
        for (const std::string &key : keys) {
            if (random() % 2) {
                auto filed = map.try_emplace(key, nullptr);
                if (filed.second)
                    index.insert(filed.first);
            } else {
                auto it = map.find(key);
                if (it != map.end()) {
                    index.erase(it);
                    map.erase(it);
                }
            }
        }
        for (const std::string &key : keys) {
            auto expected = map.find(key);
            ASSERT_EQ(index.find(key, map.end()), expected) << key;
            std::string upper = key;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ASSERT_EQ(index.find(upper, map.end()), expected) << upper;
        }
    }
}

// The name index visits under each hash exactly the elements indexed under
// it, through inserts and erases whose hashes share home slots, run past
// the end of the table and wrap (a probe run cut by an erase would lose an
// element; one left in after its erase would refuse a free name).
TEST(NameIndex, VisitsWhatAMultimapHoldsThroughInsertsAndErases)
{
    std::vector<std::unique_ptr<TEST_ELEMENT>> elements;
    for (int i = 0; i < 600; ++i)
        elements.emplace_back(new TEST_ELEMENT(nullptr, "e" + std::to_string(i), "PORT;"));
    // Few hashes, many shared: homes at the table's last slots and its first.
    const uint64_t hashes[] = {63, 127, 0, 1, 64, 1023, 1024, 0x9E3779B97F4A7C15ULL, 62, 2047};
    NBL_NAME_INDEX index;
    std::multimap<uint64_t, NBL_ELEMENT *> model;
    std::map<NBL_ELEMENT *, uint64_t> indexed;
    std::mt19937 random(11);
    for (int step = 0; step < 6000; ++step) {
        NBL_ELEMENT *element = elements[random() % elements.size()].get();
        auto it = indexed.find(element);
        if (it == indexed.end()) {
            uint64_t hash = hashes[random() % (sizeof hashes / sizeof hashes[0])];
            index.insert(hash, element);
            model.emplace(hash, element);
            indexed[element] = hash;
        } else if (random() % 3) {
            index.erase(it->second, element);
            auto range = model.equal_range(it->second);
            for (auto m = range.first; m != range.second; ++m)
                if (m->second == element) {
                    model.erase(m);
                    break;
                }
            indexed.erase(it);
        }
        if (step % 500 != 499)
            continue;
        for (uint64_t hash : hashes) {
            std::multiset<NBL_ELEMENT *> seen;
            index.for_each_under(hash, [&seen](NBL_ELEMENT *e) { seen.insert(e); });
            std::multiset<NBL_ELEMENT *> expected;
            auto range = model.equal_range(hash);
            for (auto m = range.first; m != range.second; ++m)
                expected.insert(m->second);
            ASSERT_EQ(seen, expected) << "hash " << hash << " step " << step;
        }
        size_t all = 0;
        index.for_each([&all](NBL_ELEMENT *) { ++all; });
        ASSERT_EQ(all, model.size());
    }
    index.clear();
    size_t left = 0;
    index.for_each([&left](NBL_ELEMENT *) { ++left; });
    EXPECT_EQ(left, 0u);
}

// A registry large enough to be looked up through its hashed index finds
// each element under its key in any case, loses the removed and renamed ones
// from their old keys, and finds the renamed ones under the new.
TEST(Element, LargeRegistryFindsThroughRenamesAndRemovals)
{
    TEST_GEN gen(nullptr, "top", "");
    std::vector<RENAMABLE_ELEMENT *> elements;
    for (int i = 0; i < 200; ++i)
        elements.push_back(new RENAMABLE_ELEMENT(&gen, "wire" + std::to_string(i), "PORT;"));
    ASSERT_EQ(gen.find_port_object("PORT;WIRE7"), elements[7]);
    for (int i = 0; i < 200; i += 3) {
        delete elements[i];
        elements[i] = nullptr;
    }
    for (int i = 1; i < 200; i += 3)
        elements[i]->set_name("renamed" + std::to_string(i));
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const std::string old_key = "PORT;wire" + std::to_string(i);
        if (i % 3 == 2) {
            EXPECT_EQ(gen.find_port_object(old_key), elements[i]);
            continue;
        }
        EXPECT_EQ(gen.find_port_object(old_key), nullptr);
        if (i % 3 == 1) {
            EXPECT_EQ(gen.find_port_object("Port;Renamed" + std::to_string(i)), elements[i]);
        }
    }
}

// An element that deletes its partner, an element of the same generator,
// when it goes, and counts the elements gone.
class PARTNERED_ELEMENT : public TEST_ELEMENT {
public:
    PARTNERED_ELEMENT(NBL_GENERATOR *parent, const std::string &name, int &gone)
        : TEST_ELEMENT(parent, name, "PORT;"), m_gone(gone) {}
    ~PARTNERED_ELEMENT() override
    {
        ++m_gone;
        delete m_partner;
    }
    TEST_ELEMENT *m_partner = nullptr;

private:
    int &m_gone;
};

// The generator deletes each element it holds exactly once when it goes,
// also one that another element's destructor deletes first (a partner filed
// after its owner, with other elements between them), in a small registry
// and in one looked up through its hashed index; the sanitizers see any
// element deleted twice or read after it went.
TEST(Element, GeneratorDeletesEachElementOnceAlsoWhenElementsDeleteOthers)
{
    struct CASE {
        int fillers;
        const char *owner;
        const char *partner;
    };
    const CASE cases[] = {
        {0, "a_owner", "b_partner"}, {0, "A_OWNER", "z_partner"},
        {80, "a_owner", "b_partner"}, {80, "A_OWNER", "z_partner"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::to_string(c.fillers) + c.owner);
        int gone = 0;
        {
            TEST_GEN gen(nullptr, "top", "");
            for (int i = 0; i < c.fillers; ++i)
                new PARTNERED_ELEMENT(&gen, "a_p_filler" + std::to_string(i), gone);
            PARTNERED_ELEMENT *owner = new PARTNERED_ELEMENT(&gen, c.owner, gone);
            owner->m_partner = new PARTNERED_ELEMENT(&gen, c.partner, gone);
            ASSERT_EQ(gen.find_port_object(std::string("PORT;") + c.partner), owner->m_partner);
            TEST_GEN *sub = new TEST_GEN(&gen, "sub", "iname=u1");
            new PARTNERED_ELEMENT(sub, "inner", gone);
        }
        EXPECT_EQ(gone, c.fillers + 3);
    }
}

}  // namespace
