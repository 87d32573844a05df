/*
 * Checks that a package opened from a file and the same package handed over as a memory block
 * behave alike through one reader interface. Images come from MakePackageImage, are spoiled with
 * SetWord where a test needs a broken one, and many tests loop over BothReaders so that one set of
 * expectations covers both kinds. A reader starts on entry 0, Next moves it forward and answers 0
 * at the end, and ReadNew takes an index of its own. The bounds are checked when the package is
 * opened, and a read can still fail later.
 */
#include "engine/media/resource/package_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/resource/tests/resource_test_support.h"

namespace {

const std::vector<ImageEntry> kThree = {{"a.png", "AAAA"}, {"b.wav", "BB"}, {"c.png", "CCCCCC"}};

// Both readers over the same image: the file reader from a file written for it.
class ReaderTest : public ResourceTest {
 protected:
  // The file name is fixed, so a second call in the same test overwrites the package of the first.
  std::unique_ptr<CPackageReader> FileReader(const std::string& image) {
    return std::make_unique<CPackageReader>(Write("p.lmr", image));
  }
  std::unique_ptr<CPackageReader> MemoryReader(const std::string& image) {
    // The image passed in is often a temporary that is gone before the loop body runs. The copy in
    // the fixture keeps the block alive while the reader is in use, until the next call replaces
    // it.
    memory_ = image;
    return std::make_unique<CMemPackageReader>(memory_.data(), memory_.size());
  }
  std::vector<std::unique_ptr<CPackageReader>> BothReaders(const std::string& image) {
    std::vector<std::unique_ptr<CPackageReader>> readers;
    readers.push_back(FileReader(image));
    readers.push_back(MemoryReader(image));
    return readers;
  }

  std::string memory_;
};

// The length is passed on so that zero bytes inside an entry are compared too, and a failed read
// shows up as "<null>" instead of crashing the test.
std::string Text(const std::unique_ptr<char[]>& block, size_t length) {
  return block ? std::string(block.get(), length) : "<null>";
}

TEST_F(ReaderTest, VisitsEveryEntryInOrderAndReadsItsBytesWithAZeroAfter) {
  for (auto& reader : BothReaders(MakePackageImage(kThree))) {
    ASSERT_EQ(reader->IsOpen(), 1);
    EXPECT_EQ(reader->GetEntryCount(), 3u);
    reader->Rewind();
    std::vector<std::string> seen;
    // The body runs before Next because the reader already stands on the first entry after Rewind.
    // A plain while loop would skip "AAAA".
    do {
      const PackageDirEntry record = reader->GetCurrentEntry();
      const std::unique_ptr<char[]> bytes = reader->ReadNew(reader->GetCurrentIndex());
      ASSERT_NE(bytes, nullptr);
      EXPECT_EQ(bytes[record.length], '\0');
      seen.push_back(Text(bytes, record.length));
    } while (reader->Next(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"AAAA", "BB", "CCCCCC"}));
    EXPECT_EQ(reader->GetCurrentIndex(), 2u) << "the index stays on the last entry";
    // The indexes run from 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(reader->ReadNew(3), nullptr);
  }
}

TEST_F(ReaderTest, OneEntryIsVisitedOnce) {
  for (auto& reader : BothReaders(MakePackageImage({{"only.txt", "x"}}))) {
    ASSERT_EQ(reader->IsOpen(), 1);
    // The package was built from "only.txt", but a .txt file is registered under the suffix .text,
    // so that is the name the key is made from.
    EXPECT_EQ(reader->GetCurrentEntry().key, MakeResKey("only.text"));
    EXPECT_EQ(reader->Next(0), 0);
    EXPECT_EQ(reader->GetCurrentIndex(), 0u);
  }
}

TEST_F(ReaderTest, AFilterSkipsOtherExtensionsAndStopsOnTheLastEntry) {
  const uint32_t png = HashExtension(".png");
  const uint32_t wav = HashExtension(".wav");
  auto reader = MemoryReader(MakePackageImage(kThree));
  // The search begins behind the current entry: from a.png at 0 it passes b.wav at 1 and lands on
  // c.png at 2.
  EXPECT_EQ(reader->Next(png), 1);
  EXPECT_EQ(reader->GetCurrentIndex(), 2u) << "b.wav skipped";
  reader->Rewind();
  EXPECT_EQ(reader->Next(wav), 1);
  EXPECT_EQ(reader->GetCurrentIndex(), 1u);
  EXPECT_EQ(reader->Next(wav), 0);
  EXPECT_EQ(reader->GetCurrentIndex(), 2u) << "stops on the last entry, which is no .wav";
}

TEST_F(ReaderTest, ForwardSlashesOpenTheSameFile) {
  const std::string path = Write("sub/p.lmr", MakePackageImage(kThree));
  std::string backslashed = path;
  // The byte '/' is never the second half of a GBK character, so replacing byte by byte cannot
  // damage a name.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  CPackageReader with_slashes(path);
  CPackageReader with_backslashes(backslashed);
  EXPECT_EQ(with_slashes.IsOpen(), 1);
  EXPECT_EQ(with_backslashes.IsOpen(), 1);
  // The path is kept with backslashes, whichever way it was given.
  EXPECT_EQ(with_slashes.GetPath(), backslashed);
}

TEST_F(ReaderTest, MalformedPackagesGiveReadersThatAreNotOpen) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  // The data of kThree is 4 + 2 + 6 bytes laid end to end, so the last record stops exactly at the
  // end of the image. A length of 7 in record 2, or one byte cut off, therefore runs over by one.
  // In record 1, offset 0xFFFFFFFF plus length 2 gives 1 in 32 bits, a sum that would slip through
  // a bounds check made in that width.
  const std::vector<Case> cases = {
      {"well formed", [](std::string&) {}},
      {"shorter than the header", [](std::string& p) { p.resize(kPackageHeaderSize - 1); }},
      {"empty", [](std::string& p) { p.clear(); }},
      {"no records", [](std::string& p) { SetWord(p, kPackageRecordCountAt, 0); }},
      {"no entries", [](std::string& p) { SetWord(p, kPackageEntryCountAt, 0); }},
      {"more entries than records", [](std::string& p) { SetWord(p, kPackageEntryCountAt, 4); }},
      {"records past the end", [](std::string& p) { SetWord(p, kPackageRecordCountAt, 100); }},
      {"a record count that wraps",
       [](std::string& p) { SetWord(p, kPackageRecordCountAt, 0x08000000); }},
      {"data past the end",
       [](std::string& p) { SetWord(p, RecordField(2, offsetof(PackageDirEntry, length)), 7); }},
      {"an offset past the end",
       [](std::string& p) {
         SetWord(p, RecordField(0, offsetof(PackageDirEntry, offset)),
                 static_cast<uint32_t>(p.size()) + 1);
       }},
      {"offset and length that wrap",
       [](std::string& p) {
         SetWord(p, RecordField(1, offsetof(PackageDirEntry, offset)), 0xFFFFFFFF);
         SetWord(p, RecordField(1, offsetof(PackageDirEntry, length)), 2);
       }},
      {"the last byte cut off", [](std::string& p) { p.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = MakePackageImage(kThree);
    c.spoil(image);
    // The unspoiled case proves that the image opens at all, so the others fail because of their
    // change. It is recognised by its text, which must match the table.
    const int expected = std::string(c.what) == "well formed" ? 1 : 0;
    for (auto& reader : BothReaders(image)) {
      EXPECT_EQ(reader->IsOpen(), expected);
      if (expected == 0) {
        // A reader that is not open can still be called: it answers zero, an empty key or null.
        EXPECT_EQ(reader->GetEntryCount(), 0u);
        EXPECT_EQ(reader->Next(0), 0);
        EXPECT_EQ(reader->GetCurrentEntry().key, ResKey{});
        EXPECT_EQ(reader->ReadNew(0), nullptr);
      }
    }
  }
}

TEST_F(ReaderTest, RecordsPastTheEntryCountAreNeitherCheckedNorVisited) {
  std::string image = MakePackageImage(kThree);
  // Three records remain but two count as entries, so the broken offset in record 2 must not stop
  // the package from opening.
  SetWord(image, kPackageEntryCountAt, 2);
  SetWord(image, RecordField(2, offsetof(PackageDirEntry, offset)), 0xFFFFFF00);
  for (auto& reader : BothReaders(image)) {
    ASSERT_EQ(reader->IsOpen(), 1);
    EXPECT_EQ(reader->Next(0), 1);
    EXPECT_EQ(reader->Next(0), 0);
    EXPECT_EQ(reader->ReadNew(2), nullptr);
  }
}

TEST_F(ReaderTest, MissingFilesFoldersAndNullBlocksAreNotOpen) {
  std::filesystem::create_directory(dir_ / "folder.lmr");
  EXPECT_EQ(CPackageReader(Gbk(dir_ / "none.lmr")).IsOpen(), 0);
  EXPECT_EQ(CPackageReader(Gbk(dir_ / "folder.lmr")).IsOpen(), 0);
  EXPECT_EQ(CPackageReader(Gbk(dir_ / "none.lmr")).GetPath(), "");
  const std::string image = MakePackageImage(kThree);
  EXPECT_EQ(CMemPackageReader(nullptr, image.size()).IsOpen(), 0);
  EXPECT_EQ(CMemPackageReader(image.data(), 0).IsOpen(), 0);
}

TEST_F(ReaderTest, AFileCutShortAfterOpeningFailsTheReadInsteadOfPaddingIt) {
  const std::string image = MakePackageImage(kThree);
  const std::string path = Write("p.lmr", image);
  CPackageReader reader(path);
  ASSERT_EQ(reader.IsOpen(), 1);
  // Two bytes less leaves four of the six bytes of c.png, while a.png lies before the cut and
  // still reads.
  std::filesystem::resize_file(dir_ / "p.lmr", image.size() - 2);
  EXPECT_NE(reader.ReadNew(0), nullptr);
  EXPECT_EQ(reader.ReadNew(2), nullptr);
}

}  // namespace
