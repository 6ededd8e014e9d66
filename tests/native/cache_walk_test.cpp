// The cleaner's walks against an in-memory file system and URL cache.
#include <gtest/gtest.h>

#include "dialogs/cache_walk.h"
#include "fake_cache_platform.h"

namespace {

using clean::kAttrDirectory;
using clean::kAttrReadOnly;
using Paths = std::vector<std::wstring>;

constexpr std::uint32_t kFile = 0x20;

// Each test gets a fresh fake platform and a lowered cancel flag. TearDown then checks that every
// search the walk opened was closed and that the fake logged no URL buffer errors.
struct CacheWalkTest : ::testing::Test {
    void TearDown() override {
        EXPECT_EQ(fs.openSearches, 0);
        EXPECT_TRUE(fs.urlBufferErrors.empty()) << fs.urlBufferErrors.size();
    }
    // Passes the fixture's own cancel flag, so a hook set by CancelAt or a test can stop this
    // walk.
    void Wipe(const std::wstring& folder) { clean::WipeFolder(fs, folder, cancel); }
    // Raises the cancel flag as soon as `line` is logged.
    void CancelAt(const std::wstring& line) {
        // Replaces any earlier hook, so only one cancel point is active at a time. `line` is
        // captured by value so the hook does not depend on the caller's string.
        fs.onLog = [this, line](const std::wstring& l) {
            if (l == line) cancel.store(true);
        };
    }

    fake::Platform fs;
    std::atomic<bool> cancel{false};
};

// Only an entry named exactly desktop.ini is kept, so desktop.ini.bak goes. The folders that still
// hold one stay with it, while "gone" and its empty sub-folder go. The root itself stays, and the
// file beside the root is never touched. The expected list is in path order.
TEST_F(CacheWalkTest, EmptiesTheTreeButKeepsDesktopIniInEveryFolderAndTheFolderItself) {
    fs.Dir(L"C:\\c");
    fs.File(L"C:\\c\\desktop.ini");
    fs.File(L"C:\\c\\Desktop.ini");
    fs.File(L"C:\\c\\DESKTOP.INI");
    fs.File(L"C:\\c\\desktop.ini.bak");
    fs.File(L"C:\\c\\a.txt");
    fs.Dir(L"C:\\c\\kept");
    fs.File(L"C:\\c\\kept\\desktop.ini");
    fs.File(L"C:\\c\\kept\\b.dat");
    fs.Dir(L"C:\\c\\kept\\deeper");
    fs.File(L"C:\\c\\kept\\deeper\\desktop.ini");
    fs.File(L"C:\\c\\kept\\deeper\\c.dat");
    fs.Dir(L"C:\\c\\gone");
    fs.Dir(L"C:\\c\\gone\\empty");
    fs.File(L"C:\\c\\gone\\d.dat");
    fs.File(L"C:\\outside.txt");

    Wipe(L"C:\\c");

    EXPECT_EQ(fs.Paths(),
              (Paths{L"C:\\c",
                     L"C:\\c\\desktop.ini",
                     L"C:\\c\\kept",
                     L"C:\\c\\kept\\deeper",
                     L"C:\\c\\kept\\deeper\\desktop.ini",
                     L"C:\\c\\kept\\desktop.ini",
                     L"C:\\outside.txt"}));
}

// The three read-only entries are ro.txt, rodir and inner.txt, hence three "attr " lines;
// plain.txt needs no attribute write before it goes.
TEST_F(CacheWalkTest, ReadOnlyFilesAndFoldersLoseTheBitAndGo) {
    fs.Dir(L"C:\\c");
    fs.File(L"C:\\c\\ro.txt", kFile | kAttrReadOnly);
    fs.Dir(L"C:\\c\\rodir", kAttrReadOnly);
    fs.File(L"C:\\c\\rodir\\inner.txt", kFile | kAttrReadOnly);
    fs.File(L"C:\\c\\plain.txt");

    Wipe(L"C:\\c");

    EXPECT_EQ(fs.Paths(), Paths{L"C:\\c"});
    // Only the read-only entries have their attributes written.
    EXPECT_EQ(std::count_if(fs.log.begin(), fs.log.end(), [](auto& l) { return l.starts_with(L"attr "); }),
              3);
}

// locked.dat cannot be deleted, so busy is not empty and its rmdir fails and is logged. closed
// cannot be listed, so its content and the folder stay. last.dat, reached after both, still goes.
TEST_F(CacheWalkTest, EntriesThatCannotGoStayAndTheWalkGoesOn) {
    fs.Dir(L"C:\\c");
    fs.Dir(L"C:\\c\\busy");
    fs.File(L"C:\\c\\busy\\locked.dat");
    fs.nodes[L"C:\\c\\busy\\locked.dat"].locked = true;
    fs.File(L"C:\\c\\busy\\other.dat");
    fs.Dir(L"C:\\c\\closed");
    fs.nodes[L"C:\\c\\closed"].unlistable = true;
    fs.File(L"C:\\c\\closed\\hidden.dat");
    fs.File(L"C:\\c\\last.dat");

    Wipe(L"C:\\c");

    EXPECT_EQ(fs.Paths(),
              (Paths{L"C:\\c",
                     L"C:\\c\\busy",
                     L"C:\\c\\busy\\locked.dat",
                     L"C:\\c\\closed",
                     L"C:\\c\\closed\\hidden.dat"}));
    // The failure is logged rather than raised, which is what lets the walk reach last.dat.
    EXPECT_NE(std::find(fs.log.begin(), fs.log.end(), L"rmdir C:\\c\\busy failed"), fs.log.end());
}

// Neither a root that cannot be listed nor a root that does not exist produces any log line or
// change.
TEST_F(CacheWalkTest, ARootThatCannotBeListedIsLeftAlone) {
    fs.Dir(L"C:\\c");
    fs.nodes[L"C:\\c"].unlistable = true;
    fs.File(L"C:\\c\\a.txt");
    Wipe(L"C:\\c");
    Wipe(L"C:\\missing");
    EXPECT_EQ(fs.Paths(), (Paths{L"C:\\c", L"C:\\c\\a.txt"}));
    EXPECT_TRUE(fs.log.empty());
}

TEST_F(CacheWalkTest, LinksAtAnyDepthAreRemovedAsLinksAndTheirTargetsStayUntouched) {
    // A user's folder outside the cache, with a read-only file and a read-only sub-folder.
    fs.Dir(L"D:\\user");
    fs.File(L"D:\\user\\photo.jpg");
    fs.File(L"D:\\user\\ro.doc", kFile | kAttrReadOnly);
    fs.Dir(L"D:\\user\\sub", kAttrReadOnly);
    fs.File(L"D:\\user\\sub\\notes.txt");
    fs.Dir(L"C:\\c");
    fs.Link(L"C:\\c\\a-link", L"D:\\user");
    fs.Dir(L"C:\\c\\one");
    fs.Link(L"C:\\c\\one\\b-link", L"D:\\user\\sub");
    fs.Dir(L"C:\\c\\one\\two");
    fs.Link(L"C:\\c\\one\\two\\c-link", L"D:\\user");
    fs.nodes[L"C:\\c\\one\\two\\c-link"].attributes |= kAttrReadOnly;
    fs.File(L"C:\\c\\one\\two\\f.dat");
    // A link to a file is a reparse point without the folder bit.
    fs.nodes[L"C:\\c\\one\\file-link"] = {
        clean::kAttrReparsePoint | kFile, L"D:\\user\\photo.jpg", false, false};

    // Snapshot of every node, used to compare the link targets' attributes after the walk.
    const auto before = fs.nodes;
    Wipe(L"C:\\c");

    for (const auto& [path, node] : before)
        if (path.starts_with(L"D:\\")) {
            ASSERT_TRUE(fs.Has(path)) << std::string(path.begin(), path.end());
            EXPECT_EQ(fs.nodes[path].attributes, node.attributes);
        }
    // No search pattern names a link, so no link was ever listed as a folder.
    for (const std::wstring& p : fs.patterns)
        EXPECT_EQ(p.find(L"link"), std::wstring::npos);
    for (const std::wstring& l : fs.log)
        EXPECT_FALSE(l.starts_with(L"attr ")) << std::string(l.begin(), l.end());
    // The read-only link keeps its bit and so refuses to go; it is still never entered.
    EXPECT_EQ(fs.Paths(),
              (Paths{L"C:\\c",
                     L"C:\\c\\one",
                     L"C:\\c\\one\\two",
                     L"C:\\c\\one\\two\\c-link",
                     L"D:\\user",
                     L"D:\\user\\photo.jpg",
                     L"D:\\user\\ro.doc",
                     L"D:\\user\\sub",
                     L"D:\\user\\sub\\notes.txt"}));
}

// The cancel flag is raised at f1's deletion. Each level then stops after the entry it holds and
// tries its folder on the way up. d, b and a still hold f2, b\later and a\later, so their rmdir
// fails in that order, innermost first. z at the root level is never reached.
TEST_F(CacheWalkTest, CancelDeepInATreeStopsEveryLevelAfterItsEntryAndRemovesOnTheWayUp) {
    fs.Dir(L"C:\\c");
    fs.Dir(L"C:\\c\\a");
    fs.Dir(L"C:\\c\\a\\b");
    fs.Dir(L"C:\\c\\a\\b\\d");
    fs.File(L"C:\\c\\a\\b\\d\\f1");
    fs.File(L"C:\\c\\a\\b\\d\\f2");
    fs.File(L"C:\\c\\a\\b\\later");
    fs.File(L"C:\\c\\a\\later");
    fs.File(L"C:\\c\\z");
    CancelAt(L"del C:\\c\\a\\b\\d\\f1");

    Wipe(L"C:\\c");

    EXPECT_EQ(fs.log,
              (Paths{L"del C:\\c\\a\\b\\d\\f1",
                     L"rmdir C:\\c\\a\\b\\d failed",
                     L"rmdir C:\\c\\a\\b failed",
                     L"rmdir C:\\c\\a failed"}));
    EXPECT_TRUE(fs.Has(L"C:\\c\\a\\b\\d\\f2"));
    EXPECT_TRUE(fs.Has(L"C:\\c\\z"));
}

// Here a is already empty when cancel is raised, so its rmdir succeeds. The root level then stops
// after "a" and leaves b.
TEST_F(CacheWalkTest, CancelAfterTheLastEntryOfALevelStillLetsItsFolderGo) {
    fs.Dir(L"C:\\c");
    fs.Dir(L"C:\\c\\a");
    fs.File(L"C:\\c\\a\\only");
    fs.File(L"C:\\c\\b");
    CancelAt(L"del C:\\c\\a\\only");
    Wipe(L"C:\\c");
    EXPECT_EQ(fs.log, (Paths{L"del C:\\c\\a\\only", L"rmdir C:\\c\\a"}));
    EXPECT_EQ(fs.Paths(), (Paths{L"C:\\c", L"C:\\c\\b"}));
}

// Declared here so the throw test can use it before its definition below.
void AddUrls(fake::Platform& fs);

// Names Win32 would trim (a trailing dot or space) and paths past MAX_PATH, under a
// local root and a network share: each is reached by its own name and goes.
TEST_F(CacheWalkTest, NamesWin32WouldTrimAndPathsPastMaxPathGoLikeAnyOther) {
    // Each root gets a fresh platform. For "C:\c", the deep path is 9 characters for "C:\c\deep"
    // plus 5 levels of 61 (a separator and 60 letters), 314 in all. That is past both the assert's
    // 300 and MAX_PATH.
    for (const std::wstring root : {L"C:\\c", L"\\\\server\\share\\c"}) {
        SCOPED_TRACE(std::string(root.begin(), root.end()));
        fs = fake::Platform{};
        fs.Dir(root);
        fs.File(root + L"\\x.");
        fs.File(root + L"\\x");
        fs.File(root + L"\\y ", kFile | kAttrReadOnly);
        fs.Dir(root + L"\\d.");
        fs.File(root + L"\\d.\\in ");
        fs.Dir(root + L"\\s ");
        std::wstring deep = root + L"\\deep";
        fs.Dir(deep);
        for (int level = 0; level < 5; ++level) {
            deep += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
            fs.Dir(deep);
        }
        fs.File(deep + L"\\f.");
        fs.File(deep + L"\\g");
        ASSERT_GT(deep.size(), 300u);

        Wipe(root);

        EXPECT_EQ(fs.Paths(), Paths{root});
    }
}

// However a walk is left (here by a throw from the platform in the middle of it), every
// search it opened is closed.
TEST_F(CacheWalkTest, AThrowInTheMiddleOfAWalkLeavesNoSearchOpen) {
    // Boom escapes the walk from the log hook, once in a folder walk three levels down and once in
    // a URL walk. Afterwards the search count must be back to zero each time.
    struct Boom {};
    fs.Dir(L"C:\\c");
    fs.Dir(L"C:\\c\\a");
    fs.Dir(L"C:\\c\\a\\b");
    fs.File(L"C:\\c\\a\\b\\f");
    fs.File(L"C:\\c\\a\\b\\g");
    AddUrls(fs);
    fs.onLog = [](const std::wstring& line) {
        if (line == L"del C:\\c\\a\\b\\f" || line == L"url- http://x.org/") throw Boom{};
    };
    EXPECT_THROW(Wipe(L"C:\\c"), Boom);
    EXPECT_EQ(fs.openSearches, 0);
    EXPECT_THROW(clean::WipeUrlCache(fs, false, cancel), Boom);
    EXPECT_EQ(fs.openSearches, 0);
    // The throw at f ends the walk before g is reached.
    EXPECT_TRUE(fs.Has(L"C:\\c\\a\\b\\g"));
}

// Entries 0 and 2 carry kCookieCacheEntry, 2 with further bits as well. The others carry other
// bits or none, so only the cookie bit separates the two groups.
void AddUrls(fake::Platform& fs) {
    fs.urls = {{L"Cookie:user@example.com/", clean::kCookieCacheEntry},
               {L"http://example.com/a-rather-long-address/with/more/parts.js", 0x1},
               {L"Cookie:user@x.org/path/", clean::kCookieCacheEntry | 0x1 | 0x4},
               {L"http://x.org/", 0x00200000},
               {L"Visited:user@http://y.net/", 0x00200000 | 0x1},
               {L"http://z.cn/img.png", 0}};
}

// With cookies true, exactly the two cookie entries go; with false, exactly the other four go.
// Extra bits on an entry change nothing.
TEST_F(CacheWalkTest, TheCookieBitAloneDecidesWhichUrlEntriesGo) {
    struct Case {
        bool cookies;
        Paths remaining;
    };
    for (const Case& c : {Case{true,
                               {L"http://example.com/a-rather-long-address/with/more/parts.js",
                                L"http://x.org/",
                                L"Visited:user@http://y.net/",
                                L"http://z.cn/img.png"}},
                          Case{false, {L"Cookie:user@example.com/", L"Cookie:user@x.org/path/"}}}) {
        SCOPED_TRACE(c.cookies);
        AddUrls(fs);
        clean::WipeUrlCache(fs, c.cookies, cancel);
        EXPECT_EQ(fs.RemainingUrls(), c.remaining);
    }
}

// A non-cookie walk: the locked entry 1 stays beside the two cookie entries, and every other
// non-cookie entry goes.
TEST_F(CacheWalkTest, UrlEntriesThatCannotGoStayAndTheRestGo) {
    AddUrls(fs);
    fs.urls[1].locked = true;
    clean::WipeUrlCache(fs, false, cancel);
    EXPECT_EQ(fs.RemainingUrls(),
              (Paths{L"Cookie:user@example.com/",
                     L"http://example.com/a-rather-long-address/with/more/parts.js",
                     L"Cookie:user@x.org/path/"}));
}

// The running page writes to the cache while it is wiped: an entry that grows between
// the size query and the fetch is fetched again with the size now reported.
TEST_F(CacheWalkTest, AUrlEntryThatGrowsBeforeItsFetchIsFetchedAgainAndGoes) {
    // `growths` counts down as the fake grows the entry. Reaching zero shows each growth was met
    // by a fetch at the reported size. `others` collects the entries the chosen mode must leave,
    // those whose cookie bit differs from `cookies`.
    struct Case {
        const char* name;
        std::size_t entry;
        int growths; // after its size query, and again after each fetch that finds it grown
        bool cookies;
    };
    for (const Case& c : {Case{"the first entry", 0, 1, true},
                          Case{"a middle entry", 1, 1, false},
                          Case{"a middle entry, growing again at the fetch", 3, 3, false},
                          Case{"the last entry", 5, 1, false}}) {
        SCOPED_TRACE(c.name);
        AddUrls(fs);
        fs.urls[c.entry].growBy = 64;
        fs.urls[c.entry].growths = c.growths;
        Paths others;
        for (const fake::UrlEntry& e : fs.urls)
            if (((e.type & clean::kCookieCacheEntry) != 0) != c.cookies) others.push_back(e.url);

        clean::WipeUrlCache(fs, c.cookies, cancel);

        EXPECT_EQ(fs.RemainingUrls(), others);
        EXPECT_EQ(fs.urls[c.entry].growths, 0);
    }
}

// Entry 3 cannot be read, so it stays. Entries 4 and 5, after it, still go, and the cookie entries
// stay because cookies is false.
TEST_F(CacheWalkTest, AUrlEntryThatCannotBeReadIsPassedOverAndTheWalkGoesOn) {
    AddUrls(fs);
    fs.urls[3].unreadable = true;
    clean::WipeUrlCache(fs, false, cancel);
    EXPECT_EQ(fs.RemainingUrls(),
              (Paths{L"Cookie:user@example.com/", L"Cookie:user@x.org/path/", L"http://x.org/"}));
}

// A system that fails again and again without moving on, or an entry that never stops
// growing, cannot hold the walk for ever.
TEST_F(CacheWalkTest, AUrlEnumerationThatNeverMovesOnEndsTheWalk) {
    // With the enumeration stuck, at most kUrlFindTries find-next calls are made. Only the first
    // entry is judged; it is a cookie and goes, leaving all but one.
    AddUrls(fs);
    fs.stuck = true;
    clean::WipeUrlCache(fs, true, cancel);
    EXPECT_LE(fs.urlFindNextCalls, clean::kUrlFindTries);
    EXPECT_EQ(fs.RemainingUrls().size(), fs.urls.size() - 1);

    // An entry growing 1000 times is refetched at most kUrlFindTries times, so the countdown stays
    // at or above 1000 minus that limit.
    AddUrls(fs);
    fs.stuck = false;
    fs.urls[3].growBy = 8;
    fs.urls[3].growths = 1000;
    clean::WipeUrlCache(fs, false, cancel);
    EXPECT_GE(fs.urls[3].growths, 1000 - clean::kUrlFindTries);
}

// Each folder is searched once through a "\\?\" path ending in "\*.*". Empty folders and an empty
// URL list give no log lines.
TEST_F(CacheWalkTest, AnEmptyCacheAndEmptyFoldersCostNothing) {
    fs.Dir(L"C:\\ck");
    fs.Dir(L"C:\\tif");
    fs.special = {{clean::SpecialFolder::Cookies, L"C:\\ck"},
                  {clean::SpecialFolder::InternetCache, L"C:\\tif"}};
    clean::CleanAll(fs, cancel);
    EXPECT_TRUE(fs.log.empty());
    EXPECT_EQ(fs.patterns, (Paths{L"\\\\?\\C:\\ck\\*.*", L"\\\\?\\C:\\tif\\*.*"}));
    EXPECT_EQ(fs.Paths(), (Paths{L"C:\\ck", L"C:\\tif"}));
}

// Only the cache folder is named, so only it is searched. The URL list still empties fully, so
// both the cookie and the non-cookie URL walks ran.
TEST_F(CacheWalkTest, AFolderTheSystemCannotNameIsSkipped) {
    fs.Dir(L"C:\\tif");
    fs.File(L"C:\\tif\\x");
    fs.special = {{clean::SpecialFolder::InternetCache, L"C:\\tif"}};
    AddUrls(fs);
    clean::CleanAll(fs, cancel);
    EXPECT_EQ(fs.patterns, Paths{L"\\\\?\\C:\\tif\\*.*"});
    EXPECT_EQ(fs.Paths(), Paths{L"C:\\tif"});
    EXPECT_TRUE(fs.RemainingUrls().empty());
}

// Cancel raised inside each of the four steps: that walk stops after its entry in hand,
// and the later steps still run, each ending after its first entry (a folder's first
// entry is ".", a URL walk's first entry is judged and deleted if it matches).
TEST_F(CacheWalkTest, CancelDuringEachStepLetsTheLaterStepsRunOneEntryEach) {
    // Per case: the cancel point, then the URLs and paths expected to remain. The cases' results
    // show the step order: cookie URLs, the cookie folder, the other URLs, and the cache folder.
    struct Case {
        const wchar_t* cancelAt;
        Paths urls;
        Paths paths;
    };
    const Paths allFiles{
        L"C:\\ck", L"C:\\ck\\a.txt", L"C:\\ck\\b.txt", L"C:\\tif", L"C:\\tif\\a.txt", L"C:\\tif\\b.txt"};
    const Paths others{L"http://x.org/", L"Visited:user@http://y.net/", L"http://z.cn/img.png"};
    // For example, in the first case the cookie URL walk stops after example.com's cookie. The
    // cookie folder stops at ".", and the next URL walk meets the x.org cookie first, which it
    // does not match. The cache folder stops at ".".
    const Case cases[] = {
        {L"url- Cookie:user@example.com/",
         {L"Cookie:user@x.org/path/",
          L"http://x.org/",
          L"Visited:user@http://y.net/",
          L"http://z.cn/img.png"},
         allFiles},
        {L"del C:\\ck\\a.txt",
         others,
         {L"C:\\ck", L"C:\\ck\\b.txt", L"C:\\tif", L"C:\\tif\\a.txt", L"C:\\tif\\b.txt"}},
        {L"url- http://example.com/a-rather-long-address/with/more/parts.js",
         others,
         {L"C:\\ck", L"C:\\tif", L"C:\\tif\\a.txt", L"C:\\tif\\b.txt"}},
        {L"del C:\\tif\\a.txt", {}, {L"C:\\ck", L"C:\\tif", L"C:\\tif\\b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cancelAt, c.cancelAt + std::wcslen(c.cancelAt)));
        fs = fake::Platform{};
        // The previous round left the flag raised; assigning a fresh platform also drops the
        // previous hook.
        cancel = false;
        for (const wchar_t* root : {L"C:\\ck", L"C:\\tif"}) {
            fs.Dir(root);
            fs.File(std::wstring(root) + L"\\a.txt");
            fs.File(std::wstring(root) + L"\\b.txt");
        }
        fs.special = {{clean::SpecialFolder::Cookies, L"C:\\ck"},
                      {clean::SpecialFolder::InternetCache, L"C:\\tif"}};
        AddUrls(fs);
        CancelAt(c.cancelAt);

        clean::CleanAll(fs, cancel);

        EXPECT_EQ(fs.RemainingUrls(), c.urls);
        EXPECT_EQ(fs.Paths(), c.paths);
        // Both folders are still searched in every case, cancelled or not.
        EXPECT_EQ(fs.patterns, (Paths{L"\\\\?\\C:\\ck\\*.*", L"\\\\?\\C:\\tif\\*.*"}));
    }
}

} // namespace
