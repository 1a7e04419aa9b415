#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Folders.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "Platform/QuitSignals.h"
#include "Platform/Random.h"
#include "Platform/SoftwareRasterizer.h"
#include "../common/TestTemp.h"

TEST(Log, LongMessagesAreTruncatedNotOverflowed) {
  std::string captured;
  SetLogCapture([&](const std::string& line) { captured = line; });
  std::string big(5000, 'x');
  LogDebug("%s", big.c_str());
  SetLogCapture(nullptr);
  EXPECT_EQ(captured.size(), 1023u);
}

namespace {
// A child that runs `body` with the write end of a pipe, then exits; the parent gets its pid and the
// read end, not blocking (what the child wrote before it stopped is there to read).
pid_t ForkWithPipe(int& readEnd, const std::function<void(int)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  readEnd = fds[0];
  return child;
}
}  // namespace

// A run told to stop at a log text stops itself right after that text's Nth line, not before.
TEST(Log, StopsItselfAfterTheCountedLine) {
  int out = -1;
  const pid_t child = ForkWithPipe(out, [](int in) {
    SetLogStop("stop here", 2);
    LogDebug("stop here, once");
    (void)!write(in, "a", 1);
    LogDebug("something else");
    LogDebug("stop here, twice");
    (void)!write(in, "b", 1);
  });
  ASSERT_GE(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  char seen[4] = {};
  EXPECT_EQ(read(out, seen, sizeof seen), 1);
  EXPECT_EQ(seen[0], 'a');
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  close(out);
}

// Several stops: each stops the run once, at its own line; a line holding both texts stops once.
TEST(Log, StopsItselfAtEachAddedStop) {
  int out = -1;
  const pid_t child = ForkWithPipe(out, [](int in) {
    SetLogStop("first", 1);
    AddLogStop("second", 2);
    LogDebug("second, once");
    LogDebug("first");
    (void)!write(in, "a", 1);
    LogDebug("first and second");
    (void)!write(in, "b", 1);
    LogDebug("second, first again");
    (void)!write(in, "c", 1);
  });
  ASSERT_GE(child, 0);
  char seen[4] = {};
  int status = 0;
  for (const char* expected : {"", "a"}) {
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const ssize_t n = read(out, seen, sizeof seen);
    EXPECT_EQ(std::string(seen, n > 0 ? (size_t)n : 0), expected);
    kill(child, SIGCONT);
  }
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(read(out, seen, sizeof seen), 2);
  EXPECT_EQ(std::string(seen, 2), "bc");
  close(out);
}

TEST(Log, EveryLineEndsWithALineBreak) {
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  LogDebug("no break %d", 1);
  LogDebug("has one\n");
  LogDebug("%s", "");
  LogDebug("%s", std::string(5000, 'y').c_str());
  SetLogCapture(nullptr);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "no break 1\n");
  EXPECT_EQ(lines[1], "has one\n");
  EXPECT_EQ(lines[2], "\n");
  EXPECT_EQ(lines[3].size(), 1023u);
  EXPECT_EQ(lines[3].back(), '\n');
}

TEST(Log, LinesBeforeTheFileOpensStartIt) {
  std::string tmplText = TestTempTemplate("pq_log_");
  char* tmpl = tmplText.data();
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string path = std::string(tmpl) + "/logfile.log";
  SetLogFile("");
  LogDebug("Data folder: early");
  SetLogFile(path);
  LogDebug("after");
  SetLogFile("");
  std::vector<uint8_t> bytes;
  ASSERT_EQ(ReadRegularFile(path, 1 << 20, bytes), FileRead::Ok);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Data folder: early\nafter\n"), std::string::npos) << text;
  std::filesystem::remove_all(tmpl);
}

// A log file that cannot grow (a full disk: here a file size limit, which fails the writes the
// same way) keeps its lines and writes them once it can; lines past what it keeps are counted.
TEST(Log, ResumesOnceTheFileCanBeWrittenAgain) {
  namespace fs = std::filesystem;
  std::string made = TestTempTemplate("pq_log_");
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const std::string path = made + "/logfile.log";
  auto readAll = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct rlimit limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto oldXfsz = signal(SIGXFSZ, SIG_IGN);
  const int oldStderr = dup(2), quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 2);  // every line goes to stderr too
  const std::string block(900, 'x');
  struct Case {
    int linesWhileFull;
    bool someLost;
  } cases[] = {{3, false}, {200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linesWhileFull);
    SetLogFile("");
    SetLogFile(path);
    LogDebug("before");
    struct rlimit full = limit;
    full.rlim_cur = fs::file_size(path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int i = 1; i <= c.linesWhileFull; ++i) LogDebug("while full %d %s", i, block.c_str());
    EXPECT_EQ(readAll(), "before\n");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);  // space again
    LogDebug("after");
    SetLogFile("");
    const std::string text = readAll();
    EXPECT_EQ(text.rfind("before\nwhile full 1 x", 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(text.size() - text.rfind("after\n"), 6u) << "the line after comes last";
    const size_t lostAt = text.find(" lines were lost while the log file could not be written\n");
    if (c.someLost) {
      ASSERT_NE(lostAt, std::string::npos);
      EXPECT_LT(text.size(), 70u * 1024);  // what waits stays bounded
      // Whole lines only, in order: the last kept line, then the count, then the line after.
      const size_t kept = (size_t)std::count(text.begin(), text.end(), '\n') - 3;
      EXPECT_NE(text.find("while full " + std::to_string(kept) + " x"), std::string::npos);
      EXPECT_EQ(text.find("while full " + std::to_string(kept + 1) + " x"), std::string::npos);
      EXPECT_NE(text.find("\nLog: " + std::to_string(c.linesWhileFull - (int)kept) + " lines were lost"),
                std::string::npos);
    } else {
      EXPECT_EQ(lostAt, std::string::npos);
      for (int i = 1; i <= c.linesWhileFull; ++i)
        EXPECT_NE(text.find("while full " + std::to_string(i) + " " + block + "\n"), std::string::npos) << i;
    }
  }
  dup2(oldStderr, 2);
  close(oldStderr);
  close(quiet);
  signal(SIGXFSZ, oldXfsz);
  fs::remove_all(made);
}

// The log is the save folder's own file: whatever else stands at its name (a link to a file
// outside, a fifo, a folder, a second name of another file) is left unwritten and moved aside,
// and the log starts afresh; with the ".bad" name taken the run logs to standard error only.
TEST(Log, TheLogFileIsNeverWrittenThroughALinkOrIntoAFifo) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/pq_log_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, path = dir + "/logfile.log", outside = dir + "/outside.txt";
  auto readAll = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* kind;
    bool badTaken;
    const char* said;  // what the log says stood there
  } cases[] = {{"a link", false, "was a link;"},        {"a dangling link", false, "was a link;"},
               {"a fifo", false, "was a fifo;"},        {"a folder", false, "was a folder;"},
               {"a hard link", false, "was a file with other names"}, {"a link", true, "was a link;"},
               {"a fifo", true, "was a fifo;"}};
  for (const Case& c : cases) {
    const std::string kind = c.kind;
    SCOPED_TRACE(kind + (c.badTaken ? ", .bad taken" : ""));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    std::ofstream(outside) << "the player's own text\n";
    int reader = -1;
    if (kind == "a link") fs::create_symlink(outside, path);
    if (kind == "a dangling link") fs::create_symlink(dir + "/nowhere", path);
    if (kind == "a hard link") fs::create_hard_link(outside, path);
    if (kind == "a folder") fs::create_directory(path);
    if (kind == "a fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a writer could open it, and would write into it
      ASSERT_GE(reader, 0);
    }
    if (c.badTaken) std::ofstream(path + ".bad") << "older\n";
    std::vector<std::string> captured;
    SetLogFile("");
    LogDebug("early line");
    if (c.badTaken) SetLogCapture([&](const std::string& line) { captured.push_back(line); });
    SetLogFile(path);
    SetLogCapture(nullptr);
    LogDebug("after");
    SetLogFile("");
    EXPECT_EQ(readAll(outside), "the player's own text\n");
    EXPECT_FALSE(fs::exists(dir + "/nowhere"));
    if (reader >= 0) {
      char buf[64];
      EXPECT_LE(read(reader, buf, sizeof buf), 0) << "the log went into the fifo";
      close(reader);
    }
    if (c.badTaken) {
      EXPECT_EQ(readAll(path + ".bad"), "older\n");
      ASSERT_EQ(captured.size(), 1u);
      EXPECT_NE(captured[0].find("standard error only"), std::string::npos) << captured[0];
      EXPECT_NE(captured[0].find(c.said), std::string::npos) << captured[0];
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)) && fs::file_size(path) > 0);
    } else {
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".bad")));
      const std::string text = readAll(path);
      EXPECT_NE(text.find("early line\n"), std::string::npos) << text;
      EXPECT_NE(text.find("Log: " + path + " " + c.said), std::string::npos) << text;
      EXPECT_NE(text.find("moved aside as logfile.log.bad"), std::string::npos) << text;
      EXPECT_NE(text.find("after\n"), std::string::npos) << text;
    }
  }
  // A regular file of its own is emptied and written, with nothing to say.
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  std::ofstream(path) << "last run\n";
  std::string note = "x";
  FILE* f = OpenLogFile(path, note);
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_TRUE(note.empty());
  EXPECT_EQ(fs::file_size(path), 0u);
  fs::remove_all(dir);
}

TEST(Files, RegularFilesOnlyAndWithinTheLimit) {
  std::string tmplText = TestTempTemplate("pq_files_");
  char* tmpl = tmplText.data();
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::ofstream(dir + "/five") << "12345";
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  std::vector<uint8_t> out{1};
  struct Case {
    std::string name;
    size_t limit;
    FileRead result;
    size_t size;
  } cases[] = {
      {"five", 5, FileRead::Ok, 5},          {"five", 4, FileRead::TooLarge, 0}, {"pipe", 100, FileRead::NotRegular, 0},
      {"", 100, FileRead::NotRegular, 0},    // the folder itself
      {"absent", 100, FileRead::Missing, 0}, {"five/x", 100, FileRead::Missing, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRegularFile(dir + "/" + c.name, c.limit, out), c.result) << c.name;
    EXPECT_EQ(out.size(), c.size) << c.name;
  }
  EXPECT_TRUE(ReadWholeFile(dir + "/pipe").empty());  // returns at once
  IniFile ini;
  EXPECT_FALSE(ini.Load(dir + "/pipe"));
  EXPECT_TRUE(IsNonEmptyFolder(dir));
  std::filesystem::create_directory(dir + "/empty");
  EXPECT_FALSE(IsNonEmptyFolder(dir + "/empty"));
  EXPECT_FALSE(IsNonEmptyFolder(dir + "/five"));
  std::filesystem::remove_all(dir);
}

TEST(SaveFolder, VariablesFallbackAndAbsolutePaths) {
  bool fellBack = true;
  EXPECT_EQ(SaveFolderFor("/x", "/home/p", "pq", fellBack), "/x/Fernhollow/pq/");
  EXPECT_FALSE(fellBack);
  EXPECT_EQ(SaveFolderFor("", "/home/p", "pq", fellBack), "/home/p/.local/share/Fernhollow/pq/");
  EXPECT_FALSE(fellBack);
  EXPECT_EQ(SaveFolderFor(nullptr, nullptr, "pq", fellBack), "/tmp/Fernhollow/pq/");
  EXPECT_TRUE(fellBack);
  // A relative variable is taken from the working directory, and the log shows it absolute.
  std::string relative = SaveFolderFor("rel", nullptr, "pq", fellBack);
  EXPECT_EQ(relative.front(), '/');
  EXPECT_EQ(relative, AbsolutePath("rel/Fernhollow/pq/"));
}

// The save folder under the shared temporary folder: made as this user's alone, or refused when
// someone else could have chosen where it leads.
TEST(SaveFolder, PrivateFoldersUnderASharedFolder) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path& base)> plant;  // what stands there before the game
    bool made;
    const char* why;       // part of the refusal
    bool needsRoot = false;  // giving a folder to another user
  };
  const std::vector<Case> cases = {
      {"nothing there", [](const fs::path&) {}, true, ""},
      {"our own folders", [](const fs::path& b) { fs::create_directories(b / "Fern" / "pq"); fs::permissions(b / "Fern", fs::perms::owner_all); fs::permissions(b / "Fern" / "pq", fs::perms::owner_all); }, true, ""},
      {"a link planted for the first", [](const fs::path& b) { fs::create_directory(b / "elsewhere"); fs::create_directory_symlink(b / "elsewhere", b / "Fern"); }, false, "/Fern is a link"},
      {"a link planted for the second", [](const fs::path& b) { fs::create_directories(b / "Fern"); fs::permissions(b / "Fern", fs::perms::owner_all); fs::create_directory(b / "elsewhere"); fs::create_directory_symlink(b / "elsewhere", b / "Fern" / "pq"); }, false, "/Fern/pq is a link"},
      {"a dangling link", [](const fs::path& b) { fs::create_directory_symlink(b / "elsewhere", b / "Fern"); }, false, "/Fern is a link"},
      {"a file", [](const fs::path& b) { std::ofstream(b / "Fern") << "x"; }, false, "/Fern is not a folder"},
      {"writable by all", [](const fs::path& b) { fs::create_directory(b / "Fern"); fs::permissions(b / "Fern", fs::perms::all); }, false, "/Fern can be written by other users"},
      {"writable by the group", [](const fs::path& b) { fs::create_directory(b / "Fern"); fs::permissions(b / "Fern", fs::perms::owner_all | fs::perms::group_all); }, false, "can be written by other users"},
      {"readable by others (an older version's)", [](const fs::path& b) { fs::create_directories(b / "Fern" / "pq"); fs::permissions(b / "Fern", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec); }, true, ""},
      {"another user's", [](const fs::path& b) { fs::create_directory(b / "Fern"); fs::permissions(b / "Fern", fs::perms::owner_all); if (chown((b / "Fern").c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown"; }, false, "/Fern belongs to another user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;  // only root can give a folder away
    std::string made = TestTempTemplate("pq_private_");
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const fs::path base = made;
    c.plant(base);
    std::string why;
    EXPECT_EQ(MakePrivateFolders(base.string(), {"Fern", "pq"}, why), c.made) << why;
    if (c.made) {
      EXPECT_EQ(why, "");
      for (const fs::path& folder : {base / "Fern", base / "Fern" / "pq"}) {
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
        EXPECT_EQ(st.st_uid, geteuid());
      }
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      // Nothing was made through a link.
      if (fs::exists(base / "elsewhere")) {
        EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
      }
    }
    fs::remove_all(base);
  }
}

// A quit signal is only noted (the first one), whenever it comes; one sent while the signals
// were blocked (before the game could take it) is taken as the handlers go in.
TEST(QuitSignals, NotedNotFatalAndTakenWhenWaiting) {
  for (int first : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(QuitSignalName(first));
    ResetQuitSignal();
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, first);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    raise(first);  // waits, as one sent to a game started with it blocked
    EXPECT_EQ(QuitSignalReceived(), 0);
    InstallQuitSignalHandlers();
    EXPECT_EQ(QuitSignalReceived(), first);
    raise(first == SIGTERM ? SIGHUP : SIGTERM);  // a second one changes nothing
    raise(SIGPIPE);
    EXPECT_EQ(QuitSignalReceived(), first);
  }
  ResetQuitSignal();
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) signal(s, SIG_DFL);
}

TEST(ExecutableName, BaseNameWithoutExtension) {
  EXPECT_EQ(ExecutableBaseName("/usr/games/pebblequest"), "pebblequest");
  EXPECT_EQ(ExecutableBaseName("/a/b.c/game.exe"), "game");
  EXPECT_EQ(ExecutableBaseName(""), "default");
}

TEST(IniFile, SectionsKeysAndNumbers) {
  IniFile ini;
  ini.Parse("[Window]\r\nWidth=800\nheight = 600x\n[Other]\nWidth=1\n");
  EXPECT_EQ(ini.GetInt("window", "WIDTH", 0), 800);
  EXPECT_EQ(ini.GetInt("Window", "Height", 0), 600);
  EXPECT_EQ(ini.GetInt("Window", "Depth", 7), 7);
  EXPECT_EQ(ini.GetInt("Other", "Width", 0), 1);
}

// A line no setting could be (2 MB) is skipped and said, naming the file and the line; the
// settings around it are read. A file past the reader's limit is read up to it.
TEST(IniFile, AnOverlongLineIsSkippedAndSaidTheRestIsRead) {
  std::string tmpl = TestTempTemplate("pq_ini_");
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string folder = tmpl;
  const std::string path = folder + "/Pebblequest.ini";
  const std::string huge(2u << 20, 'x');
  std::ofstream(path, std::ios::binary) << "[Window]\nWidth=800\n" << huge << "\nHeight=600\n[Services]\nKey=" << huge
                                        << "\nStatisticsHost=example.org\n";
  IniFile ini;
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(ini.GetInt("Window", "Width", 0), 800);
  EXPECT_EQ(ini.GetInt("Window", "Height", 0), 600);
  EXPECT_EQ(ini.GetString("Services", "StatisticsHost"), "example.org");
  EXPECT_EQ(ini.GetString("Services", "Key", "none"), "none");
  EXPECT_EQ(ini.Problems(), (std::vector<std::string>{
                                path + ": line 3 is longer than 4096 bytes; it is skipped, the rest of the file is read\n",
                                path + ": line 6 is longer than 4096 bytes; it is skipped, the rest of the file is read\n"}));

  // Short lines past 1 MB: read up to the limit, the rest left and said.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  IniFile big;
  big.Parse("[S]\n" + many, "big.ini");
  EXPECT_EQ(big.GetInt("S", "K0", -1), 0);
  EXPECT_EQ(big.GetInt("S", "K99999", -1), -1);
  ASSERT_EQ(big.Problems().size(), 1u);
  EXPECT_EQ(big.Problems()[0].rfind("big.ini: more than 1048576 bytes; it is read up to line ", 0), 0u) << big.Problems()[0];
  std::filesystem::remove_all(folder);
}

// What is not a setting is said, one line for the file: binary bytes (none of the file is read,
// whatever settings its bytes happen to spell), or text lines that are neither a section nor a
// key and value. An editor's byte order mark is no part of the first line.
TEST(IniFile, BinaryBytesAndLinesThatAreNoSettingAreSaid) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string text;
    int width;  // Window/Width as read, 0 when not
    std::vector<std::string> problems;
  } cases[] = {
      {"binary garbage", "\x7f" "ELF\x02\x01\x01\0\0\0\n[Window]\nWidth=800\n"s, 0,
       {"g.ini: not a text file (byte 0x7f on line 1); nothing of it is read\n"}},
      {"a NUL after the settings", "[Window]\nWidth=800\nHeight=600\n\xff\xfe\0x"s, 0,
       {"g.ini: not a text file (byte 0x00 on line 4); nothing of it is read\n"}},
      {"text that is no setting", "Width 800\n[Window]\n; a comment\nWidth=800\nHeight: 600\n\n", 800,
       {"g.ini: 2 lines are no setting (neither [Section] nor KEY=VALUE), the first line 1; they are skipped\n"}},
      {"one line", "[Window]\nWidth=800\nHeight\t\r\n", 800,
       {"g.ini: line 3 is no setting (neither [Section] nor KEY=VALUE); it is skipped\n"}},
      {"a byte order mark", "\xEF\xBB\xBF[Window]\r\nWidth=800\r\n", 800, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile ini;
    ini.Parse(c.text, "g.ini");
    EXPECT_EQ(ini.GetInt("Window", "Width", 0), c.width);
    EXPECT_EQ(ini.Problems(), c.problems);
  }
}

TEST(Random, RangeAndReproducibility) {
  GameSrand(42);
  int first = GameRand();
  for (int i = 0; i < 10000; ++i) {
    int v = GameRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kGameRandMax);
  }
  GameSrand(42);
  EXPECT_EQ(GameRand(), first);
}

// A seed's gameplay draws must not depend on how often sounds or views drew before them.
TEST(Random, StreamsAreIndependent) {
  auto gameplay = [](int presentationDraws) {
    GameSrand(99);
    std::vector<int> out;
    for (int i = 0; i < 50; ++i) {
      for (int k = 0; k < presentationDraws; ++k) PresentationRand();
      out.push_back(GameRand());
    }
    return out;
  };
  EXPECT_EQ(gameplay(0), gameplay(3));
  GameSrand(99);
  std::vector<int> a, b;
  for (int i = 0; i < 20; ++i) a.push_back(GameRand());
  GameSrand(99);
  for (int i = 0; i < 20; ++i) b.push_back(PresentationRand());
  EXPECT_NE(a, b);  // one seed, two different streams
}

TEST(Random, ShuffleIsAReproduciblePermutation) {
  std::vector<int> base(49);
  for (int i = 0; i < 49; ++i) base[i] = i;
  std::vector<int> first = base, second = base;
  GameplayRandom().Seed(5);
  ShuffleWith(first.begin(), first.end(), GameplayRandom());
  GameplayRandom().Seed(5);
  ShuffleWith(second.begin(), second.end(), GameplayRandom());
  EXPECT_EQ(first, second);
  EXPECT_NE(first, base);
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, base);
  // Every position can receive every value: over many shuffles of three, all six orders turn up.
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> v{0, 1, 2};
    ShuffleWith(v.begin(), v.end(), GameplayRandom());
    orders.insert(v);
  }
  EXPECT_EQ(orders.size(), 6u);
  std::vector<int> none;
  ShuffleWith(none.begin(), none.end(), GameplayRandom());  // empty and single ranges are no-ops
}

#include <cstdlib>

#include "Platform/Clock.h"

TEST(Clock, LocalTimeHonoursTZ) {
  const char* saved = getenv("TZ");
  std::string old = saved ? saved : "";
  setenv("TZ", "UTC0", 1);
  LocalTime utc = ToLocalTime(86400 * 365 + 3600 * 5);  // 1971-01-01 05:00 UTC
  EXPECT_EQ(utc.year, 1971);
  EXPECT_EQ(utc.hour, 5);
  setenv("TZ", "XYZ-9", 1);  // nine hours east of UTC
  EXPECT_EQ(ToLocalTime(86400 * 365 + 3600 * 5).hour, 14);
  if (saved)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
}

TEST(Clock, SettableSource) {
  SetClockSource([] { return TimeOfDay{1234, 5}; });
  EXPECT_EQ(GetTimeNow(), 1234);
  EXPECT_EQ(GetTimeOfDay().microseconds, 5);
  SetClockSource(nullptr);
  EXPECT_GT(GetTimeNow(), 1700000000);
}

// The renderer strings Mesa's software rasterizers give, old and new, against drivers of devices,
// some of which name LLVM too.
TEST(SoftwareRasterizer, TheRendererStringDecides) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
      {"softpipe", true},
      {"Gallium 0.4 on softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa swrast", true},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"LLVMPIPE (LLVM 16.0.0, 128 bits)", true},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (NVIDIA GeForce RTX 3070)", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSoftwareRasterizer(c.renderer), c.software) << (c.renderer ? c.renderer : "(null)");
}
