#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "nbl_lazy.h"

namespace {

using NAME_MAP = std::map<std::string, int>;

// Every read a generator makes of a container it never filled must leave it
// unbuilt: a built-on-read container costs its full size on every cell.
TEST(LazyContainer, ReadsOfAnUnbuiltContainerSeeItEmptyAndDoNotBuildIt)
{
    NBL_LAZY<NAME_MAP> lazy;
    const NBL_LAZY<NAME_MAP> &view = lazy;
    EXPECT_TRUE(lazy.empty());
    EXPECT_EQ(lazy.size(), 0u);
    EXPECT_EQ(lazy.count("a"), 0u);
    EXPECT_TRUE(lazy.find("a") == lazy.end());
    EXPECT_TRUE(lazy.begin() == lazy.end());
    EXPECT_TRUE(view.get().empty());
    int seen = 0;
    for (auto &entry : lazy)
        seen += entry.second;
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(lazy.erase("a"), 0u);
    lazy.clear();
    EXPECT_FALSE(lazy.built());

    lazy["a"] = 1;
    EXPECT_TRUE(lazy.built());
    EXPECT_EQ(lazy.get().at("a"), 1);
    const NAME_MAP &held = lazy.get();
    lazy.clear();
    EXPECT_TRUE(held.empty());  // a reference taken before still reads the container
    EXPECT_TRUE(lazy.empty());
    EXPECT_TRUE(lazy.find("a") == lazy.end());
}

TEST(LazyContainer, WritesFindEraseAndIterationSeeTheSameContents)
{
    NBL_LAZY<std::map<int, std::string>> lazy;
    EXPECT_TRUE(lazy.insert(std::make_pair(2, std::string("two"))).second);
    EXPECT_FALSE(lazy.insert(std::make_pair(2, std::string("again"))).second);
    lazy[1] = "one";
    lazy[3] = "three";
    lazy.make()[4] = "two";
    ASSERT_EQ(lazy.size(), 4u);
    EXPECT_EQ(lazy.find(2)->second, "two");
    EXPECT_EQ(lazy.count(5), 0u);

    // Removing entries by value while walking the map, as a record that
    // dies takes itself out of every map that files it.
    for (auto it = lazy.begin(); it != lazy.end();) {
        if (it->second == "two")
            it = lazy.erase(it);
        else
            ++it;
    }
    EXPECT_EQ(lazy.get(), (std::map<int, std::string>{{1, "one"}, {3, "three"}}));
    EXPECT_EQ(lazy.erase(1), 1u);
    EXPECT_EQ(lazy.erase(1), 0u);
    EXPECT_EQ(lazy.get(), (std::map<int, std::string>{{3, "three"}}));
}

TEST(LazyContainer, CopiesOwnTheirContents)
{
    NBL_LAZY<std::set<int>> original;
    NBL_LAZY<std::set<int>> unbuilt_copy(original);
    EXPECT_FALSE(unbuilt_copy.built());

    original.insert(1);
    NBL_LAZY<std::set<int>> copy(original);
    copy.insert(2);
    original.insert(3);
    EXPECT_EQ(original.get(), (std::set<int>{1, 3}));
    EXPECT_EQ(copy.get(), (std::set<int>{1, 2}));

    NBL_LAZY<std::set<int>> assigned;
    assigned.insert(9);
    assigned = original;
    original.clear();
    EXPECT_EQ(assigned.get(), (std::set<int>{1, 3}));
    assigned = unbuilt_copy;
    EXPECT_FALSE(assigned.built());
    EXPECT_TRUE(assigned.empty());

    const NBL_LAZY<std::set<int>> &same = copy;
    copy = same;  // assigning a container to itself keeps the contents
    EXPECT_EQ(copy.get(), (std::set<int>{1, 2}));

    NBL_LAZY<std::set<int>> moved(std::move(copy));
    EXPECT_EQ(moved.get(), (std::set<int>{1, 2}));
}

}  // namespace
