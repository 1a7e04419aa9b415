/*
 * Exercises the Store through StoreFixture: each test writes files under a temporary root with
 * Put, builds the index with Init, then checks lookup, reading, writing and refused writes by
 * name. Find resolves a bare, case-insensitive name across the data and save trees, with the save
 * copy and language variants taking precedence, and results are compared through Rel against paths
 * under the root. Reads return false and leave the caller's output alone on missing or unusable
 * files. Writes go only into SaveRoot, show up in Find at once and keep the previous file when a
 * save step fails.
 */
#include "StoreFixture.h"

#include "Engine/Text/Scrambler.h"

// Names match without regard to case and with either slash, so "Levels\\pack1.lvl" and
// "levels/PACK1.LVL" reach the same entry. Thumbs.db is left out of the index in any letter case,
// while the longer name thumbs.db.bak is kept.
TEST_F(StoreFixture, IndexesBothTreesByBareName) {
  Put("data/Thumbs.db", "x");
  Put("data/sub/THUMBS.DB", "x");
  Put("data/thumbs.db.bak", "x");
  Put("data/both.txt", "data");
  Put("save/both.txt", "save");
  Put("data/a/same.txt", "a");
  Put("data/b/same.txt", "b");
  Put("data/Levels/pack1.lvl", "lvl");
  Put("outside/hidden.txt", "x");
  // The link points out of the data tree, and hidden.txt behind it must stay unfindable; the
  // ASSERT stops the test if the link cannot be made.
  ASSERT_EQ(symlink((root_ + "/outside").c_str(), (root_ + "/data/link").c_str()), 0);
  Store& store = Init();

  EXPECT_EQ(store.Find("thumbs.db"), nullptr);
  EXPECT_NE(store.Find("thumbs.db.bak"), nullptr);
  EXPECT_EQ(Rel(store.Find("both.txt")), "save/both.txt");
  EXPECT_EQ(Rel(store.Find("same.txt")), "data/b/same.txt");  // last listed wins
  EXPECT_EQ(Rel(store.Find("Levels\\pack1.lvl")), "data/Levels/pack1.lvl");
  EXPECT_EQ(Rel(store.Find("levels/PACK1.LVL")), "data/Levels/pack1.lvl");
  EXPECT_EQ(store.Find("hidden.txt"), nullptr);  // symlinked folders are not followed
  EXPECT_EQ(store.Find(""), nullptr);
  // Only files are indexed, so folders such as sub, a and Levels must not appear as entries.
  for (const Store::Entry* e : store.Index()) EXPECT_TRUE(e->isFile);
}

TEST_F(StoreFixture, LanguageVariantsComeFirst) {
  Put("data/title.png", "base");
  Put("data/title_de.png", "de");
  Put("data/menu.png", "menu");
  Store& store = Init();
  EXPECT_EQ(Rel(store.Find("title.png")), "data/title.png");
  // LanguageCode is global state, set here after Init and cleared at the end so later tests see no
  // variant. With "de", Find tries title_de.png before title.png, and menu.png has no variant so
  // it falls back to the plain name.
  LanguageCode() = "de";
  EXPECT_EQ(Rel(store.Find("title.png")), "data/title_de.png");
  EXPECT_EQ(Rel(store.Find("TITLE.PNG")), "data/title_de.png");
  EXPECT_EQ(Rel(store.Find("menu.png")), "data/menu.png");
  // LocalisedName puts "_" and the code before the extension and keeps the caller's letter case. A
  // name without a dot still gets one, so "readme" becomes "readme_de.". With an empty code the
  // name comes back unchanged.
  EXPECT_EQ(store.LocalisedName("Menu.PNG"), "Menu_de.png");
  EXPECT_EQ(store.LocalisedName("readme"), "readme_de.");
  LanguageCode().clear();
  EXPECT_EQ(store.LocalisedName("Menu.PNG"), "Menu.PNG");
}

TEST_F(StoreFixture, ReadsTextAndBytes) {
  Put("data/crlf.txt", "a\r\nb\r\n");
  Put("data/lonecr.txt", "a\rb\n");
  Put("data/empty.txt", "");
  std::string scrambled = "key=1\r\n";
  XorScramble(scrambled);
  Put("data/s.desc", scrambled);
  Put("data/img.PNG", "\x89PNG");
  Put("data/x.webp", "w");
  Store& store = Init();

  // The output starts as "old" to show that a failed read leaves it untouched.
  std::string text = "old";
  EXPECT_FALSE(store.ReadText("missing.txt", text, false));
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(store.ReadText("crlf.txt", text, false));
  EXPECT_EQ(text, "a\nb\n");
  // Only CRLF pairs fold to LF, and a lone CR is kept.
  EXPECT_TRUE(store.ReadText("lonecr.txt", text, false));
  EXPECT_EQ(text, "a\rb\n");
  // s.desc was XorScrambled before it was written. With descrambling asked for, the result is
  // plain text with its CRLF already folded, so both steps are applied.
  EXPECT_TRUE(store.ReadText("s.desc", text, true));
  EXPECT_EQ(text, "key=1\n");
  // An empty file counts as a failed read, yet unlike a missing file it clears the output.
  EXPECT_FALSE(store.ReadText("empty.txt", text, false));
  EXPECT_EQ(text, "");

  // GetData reports the size through count. A missing file leaves count at -1, while an empty file
  // sets it to 0 and still returns null.
  int count = -1;
  EXPECT_EQ(store.GetData("missing.png", count), nullptr);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(store.GetData("empty.txt", count), nullptr);
  EXPECT_EQ(count, 0);
  // Lookup ignores letter case, so "img.png" finds img.PNG.
  const uint8_t* bytes = store.GetData("img.png", count);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string((const char*)bytes, count), "\x89PNG");
  // Reading the same file as text meanwhile keeps the bytes the caller holds.
  EXPECT_TRUE(store.ReadText("img.png", text, false));
  EXPECT_EQ(bytes, store.GetData("img.png", count));
  // Release drops the cached bytes, and the entry stays indexed with empty data.
  store.Release("img.png");
  EXPECT_TRUE(store.Find("img.png")->data.empty());

  std::vector<std::string> images;
  store.ListImages(images);
  // Only the .PNG and .webp files are listed, and each keeps its on-disk letter case.
  EXPECT_EQ(images, (std::vector<std::string>{"img.PNG", "x.webp"}));
}

TEST_F(StoreFixture, ReadsWideTextInEitherByteOrder) {
  // The text holds an accented Latin letter, a CJK character and a CRLF, so byte order and line
  // folding both show in the result.
  const std::u16string text = u"T\u00EDtulo = \u4E2D\r\nx";
  Put("data/le.txt", Utf16(text, false, true));
  Put("data/be.txt", Utf16(text, true, true));
  Put("data/nobom.txt", Utf16(text, false, false));
  // two.txt is a BOM alone and odd.txt has an odd byte count after its BOM. Both must fail and
  // keep "old". nobom.txt has little-endian bytes without a BOM and still reads correctly.
  Put("data/two.txt", "\xFF\xFE");
  Put("data/odd.txt", "\xFF\xFE" "a\0b");
  // An embedded NUL is dropped rather than ending the text, so "a\0b" reads back as "ab".
  Put("data/nul.txt", Utf16(std::u16string(u"a\0b", 3), false, true));
  Store& store = Init();

  const std::u16string expected = u"T\u00EDtulo = \u4E2D\nx";
  for (const char* name : {"le.txt", "be.txt", "nobom.txt"}) {
    WString out;
    EXPECT_TRUE(store.ReadTextW(name, out, false)) << name;
    EXPECT_EQ(out, expected) << name;
  }
  WString out = u"old";
  EXPECT_FALSE(store.ReadTextW("two.txt", out, false));
  EXPECT_EQ(out, u"old");
  EXPECT_FALSE(store.ReadTextW("odd.txt", out, false));
  EXPECT_EQ(out, u"old");
  EXPECT_TRUE(store.ReadTextW("nul.txt", out, false));
  EXPECT_EQ(out, u"ab");
}

TEST_F(StoreFixture, WritesAreFoundAtOnceAndRoundTrip) {
  Put("data/settings.txt", "from data");
  Store& store = Init();
  // The last argument scrambles the file on disk. The new save copy shadows data/settings.txt in
  // Find straight away.
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "Sound=1\n", true));
  EXPECT_EQ(Rel(store.Find("settings.txt")), "save/settings.txt");
  std::string text;
  EXPECT_TRUE(store.ReadText("settings.txt", text, true));
  EXPECT_EQ(text, "Sound=1\n");
  EXPECT_NE(Get("save/settings.txt"), "Sound=1\n");  // scrambled on disk

  const WString names = u"Name=J\u00F6rg \U0001F600\n";
  // WriteTextW starts the file with the FF FE byte-order mark. The emoji makes a surrogate pair go
  // through the round trip, and the lower-case read name shows the lookup ignores case.
  EXPECT_TRUE(store.WriteTextW(store.SaveRoot(), "Players.txt", names));
  EXPECT_EQ(Get("save/Players.txt").substr(0, 2), "\xFF\xFE");
  WString back;
  EXPECT_TRUE(store.ReadTextW("players.txt", back, true));
  EXPECT_EQ(back, names);

  const uint8_t raw[] = {0, 1, 2};
  EXPECT_TRUE(store.WriteData(store.SaveRoot(), "raw.bin", raw, 3));
  // A zero-length write is refused, and the three bytes already on disk stay as they are.
  EXPECT_FALSE(store.WriteData(store.SaveRoot(), "raw.bin", raw, 0));
  EXPECT_EQ(Get("save/raw.bin"), std::string("\0\1\2", 3));

  // Overwriting reuses the entry, whatever the letter case of the name.
  size_t indexed = store.Index().size();
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "SETTINGS.TXT", "Sound=0\n", false));
  EXPECT_EQ(store.Index().size(), indexed);
  EXPECT_EQ(Get("save/settings.txt"), "Sound=0\n");

  // Sub-folders are created inside the save folder and the file is indexed by its bare name.
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "Levels\\pack9.lvl", "x=1", false));
  // The backslash is taken as a folder separator, so the file lands in save/Levels/pack9.lvl.
  EXPECT_EQ(Get("save/Levels/pack9.lvl"), "x=1");
  EXPECT_EQ(Rel(store.Find("pack9.lvl")), "save/Levels/pack9.lvl");
}

TEST_F(StoreFixture, RefusedWritesTouchNothing) {
  Put("save/keep.txt", "old");
  Put("save/folder/inner.txt", "x");
  Put("outside/x", "");
  ASSERT_EQ(symlink((root_ + "/outside").c_str(), (root_ + "/save/link").c_str()), 0);
  Store& store = Init();
  Store::Entry* save = store.SaveRoot();

  // Empty text is refused, so keep.txt still holds "old" at the end.
  EXPECT_FALSE(store.WriteText(save, "keep.txt", "", false));
  EXPECT_FALSE(store.WriteText(save, "", "x", false));
  // A file entry is not a folder to write into, and a null folder is refused too.
  EXPECT_FALSE(store.WriteText(store.Find("keep.txt"), "x.txt", "x", false));
  EXPECT_FALSE(store.WriteText(nullptr, "x.txt", "x", false));
  EXPECT_FALSE(store.WriteText(save, "folder", "x", false));  // a folder of that name
  // Each of these names would leave the save folder or is not a plain relative file name. They use
  // parent steps, absolute paths in either slash style, a drive prefix, an embedded NUL, a
  // trailing slash, or a path through the symlink to outside.
  const std::string bad[] = {
      "../escape.txt", "a/../../escape.txt", "..\\escape.txt", "/tmp/escape.txt", "\\escape.txt",
      "C:\\escape.txt", std::string("a\0b.txt", 7), "sub/", "link/escape.txt",
  };
  for (const std::string& name : bad) EXPECT_FALSE(store.WriteText(save, name, "x", false)) << name;
  // No refused write may create or change a file, inside the save tree or outside it.
  EXPECT_EQ(Get("save/keep.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/outside/escape.txt"));
}

TEST_F(StoreFixture, InterruptedSavesKeepThePreviousFile) {
  Put("data/scores.txt", "data copy");
  Put("save/settings.txt", "old");
  Store& store = Init();
  // The hook is called at each save step, and a step fails when the hook returns false. Each round
  // makes exactly one step fail, first Write and then Rename.
  for (Store::SaveStep failing : {Store::SaveStep::Write, Store::SaveStep::Rename}) {
    Store::SetSaveFaultHook([&](Store::SaveStep step) { return step != failing; });
    EXPECT_FALSE(store.WriteText(store.SaveRoot(), "settings.txt", "new", false));
    // The old contents survive both failures, so new text must go somewhere else first and replace
    // the old file only once it is complete.
    EXPECT_EQ(Get("save/settings.txt"), "old");
    // A failed first save of a name leaves no entry hiding the data file.
    EXPECT_FALSE(store.WriteText(store.SaveRoot(), "scores.txt", "new", false));
    EXPECT_EQ(Rel(store.Find("scores.txt")), "data/scores.txt");
  }
  // The hook is static, so it is cleared before the last write and before later tests run.
  Store::SetSaveFaultHook(nullptr);
  size_t files = 0;
  // Only settings.txt should be left, since scores.txt was never saved.
  for (const auto& item : std::filesystem::directory_iterator(root_ + "/save")) files += item.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary files left behind
  EXPECT_TRUE(store.WriteText(store.SaveRoot(), "settings.txt", "new", false));
  EXPECT_EQ(Get("save/settings.txt"), "new");
}

TEST_F(StoreFixture, InitBeforeFoldersExistFindsNothing) {
  // Both folders do not exist, yet Init still reports itself initialised, with an empty index.
  DataFolder() = root_ + "/none";
  SaveFolder() = root_ + "/none2/";
  Store& store = Init();
  EXPECT_TRUE(store.IsInitialised());
  EXPECT_TRUE(store.Index().empty());
  std::string text = "kept";
  EXPECT_FALSE(store.ReadText("settings.txt", text, false));
  EXPECT_EQ(text, "kept");

  Store fresh;  // never initialised: no folder to write into
  // The uninitialised store's SaveRoot is passed straight to WriteText. The write must be refused
  // and nothing created in the working directory.
  EXPECT_FALSE(fresh.WriteText(fresh.SaveRoot(), "stray.txt", "x", false));
  EXPECT_FALSE(std::filesystem::exists("stray.txt"));
}
