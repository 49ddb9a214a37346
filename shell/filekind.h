// What a file handed to the program (on its command line, by the file
// manager) is, and what start-up does with it. The three kinds are told
// apart by their contents, the extension settling what the contents leave
// open. This sits in the output library because it is the one core library
// that sees the readers of all three formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace mavrel {

enum class FileKind { kDesign, kFeed, kClip };

// The kind named by a ".mvp", ".mvf" or ".mvc" extension, in any case.
std::optional<FileKind> KindFromExtension(std::string_view path);

// Which readers take these bytes as a file of their kind, structure and
// all: the design file's fixed records with text where text belongs and
// numbers a design can hold; the feed file's records; the clip file's 420
// fields with the numbered feed labels in their place. An empty file is an
// empty design file and an empty feed list.
struct KindsOfContents {
    bool design = false;
    bool feed = false;
    bool clip = false;
    int count() const { return int(design) + int(feed) + int(clip); }
    bool has(FileKind k) const;
};
KindsOfContents ContentKinds(std::string_view bytes);

struct FileIdentity {
    FileKind kind;
    // False: only the extension names the kind; the contents are not a file
    // of that kind (damaged, or something else under that name).
    bool contentsFit = true;
    // Why the contents do not fit (Japanese), when they do not.
    std::string reason;
};

// Reads path and names its kind: the extension's kind when the contents fit
// it, else the one kind the contents fit, else the extension's kind marked as
// not fitting. Errors: kFileMissing, kUnreadable (a folder, no permission),
// kBadFormat (contents of no kind, or of several, and no known extension).
Result<FileIdentity> IdentifyFile(const std::string& path);

// A message box of start-up: OK only.
struct StartNotice {
    std::string title;
    std::string text;
    bool exclamation = true;  // else no icon
};

// What start-up does with the files of its command line: the first is opened
// when it is readable and of a known kind; a failure, and any further files,
// become notices worded as the File menu words the same failure.
struct StartOpening {
    std::optional<FileKind> kind;  // open path as this kind
    std::string path;
    std::vector<StartNotice> notices;
};
StartOpening PlanStartOpening(const std::vector<std::string>& files);

}  // namespace mavrel
