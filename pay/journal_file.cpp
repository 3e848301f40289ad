/*
 * Finds the payment journal on disk, reads it, and appends rows while a lock is held.
 * LocateJournal turns the user's path into a JournalPlace with the resolved file and its lock
 * file, and the other functions work on that place. A plan that is only shown goes through
 * ReadJournal; a run uses JournalSession, where Open must succeed before Append, since Open takes
 * the lock and sets the length, form and existence flags that Append relies on. Failures put a
 * German message in `error`, naming the journal as the user gave it.
 */
#include "pay/journal_file.h"

#include <system_error>

#include "pay/paths.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/safe_file.h"

namespace pay
{

namespace
{

// A journal larger than this is not read (a million runs' rows fit).
constexpr std::size_t kMaxJournalBytes = std::size_t(1) << 30;

std::string Unreachable(const std::string& given)
{
    return "Das Journal '" + given + "' ist nicht erreichbar (ist das Netzlaufwerk verbunden?)";
}

std::string Unreadable(const std::string& given)
{
    return "Das Journal '" + given + "' lässt sich nicht lesen.";
}

std::string Unwritable(const std::string& given)
{
    return "Das Journal '" + given + "' lässt sich nicht schreiben.";
}

// NAME.lock for NAME.csv; NAME.lock beside a journal of another ending.
std::string LockBeside(const std::filesystem::path& file)
{
    // `lauf.csv` gets `lauf.lock`, while `lauf.txt` gets `lauf.txt.lock`, so journals of the same
    // stem but different endings in one folder do not share a lock.
    std::filesystem::path lock = file;
    if (lock.extension() == ".csv")
        lock.replace_extension(".lock");
    else
        lock += ".lock";
    return Utf8(lock);
}

// The whole file; false when it cannot be read. A missing file is empty.
bool ReadText(const JournalPlace& place, std::string& text, bool& exists, std::string& error)
{
    std::error_code ec;
    exists = std::filesystem::exists(PathOf(place.file), ec);
    // A failed query is not taken for a missing file. It would otherwise read as an empty journal,
    // and invoices already paid would look unpaid.
    if (ec) {
        error = Unreachable(place.given);
        return false;
    }
    text.clear();
    if (!exists)
        return true;
    bool truncated = false;
    // A file cut off at the limit is refused like an unreadable one, because the rows beyond the
    // cut could hold payments.
    if (!platform::ReadFilePrefix(place.file.c_str(), kMaxJournalBytes, text, &truncated) || truncated) {
        error = Unreadable(place.given);
        return false;
    }
    return true;
}

// NAME-1.csv beside NAME.csv (-2, -3, … when taken), with `text`.
bool KeepOldText(const std::string& file, const std::string& text)
{
    const std::filesystem::path p = PathOf(file);
    // UnderFreeName returns the name it wrote to, so an empty result means that no copy was kept.
    return !UnderFreeName(
                [&](int n) {
                    std::filesystem::path old = p;
                    old.replace_filename(Utf8(p.stem()) + "-" + std::to_string(n) + Utf8(p.extension()));
                    return Utf8(old);
                },
                [&](const std::string& name) { return platform::SafeWrite(name, text, false); })
                .empty();
}

} // namespace

bool LocateJournal(const std::string& path, bool makeFolder, JournalPlace& place, std::string& error)
{
    place = {};
    place.given = path;
    std::error_code ec;
    // The empty path is tested as well as `ec`, so that it is refused whatever `absolute` makes of
    // it.
    std::filesystem::path p = std::filesystem::absolute(PathOf(path), ec);
    if (ec || path.empty()) {
        error = Unreachable(path);
        return false;
    }
    // symlink_status looks at the name itself and not at its target. A link that points nowhere
    // thus enters the first branch, where `canonical` fails, instead of passing for a journal that
    // does not exist yet.
    const std::filesystem::file_status link = std::filesystem::symlink_status(p, ec);
    if (std::filesystem::is_symlink(link)) {
        // Read and written where the link points; the link stays a link.
        p = std::filesystem::canonical(p, ec);
        if (ec) {
            error = Unreachable(path);
            return false;
        }
    } else if (!std::filesystem::exists(link)) {
        std::filesystem::path folder = p.parent_path();
        if (makeFolder && !std::filesystem::is_directory(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (ec) {
                error = "Der Ordner '" + Utf8(folder) + "' für das Journal lässt sich nicht anlegen.";
                return false;
            }
            // Reached only for a folder just made here; the permissions of an existing folder are
            // left alone.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
        }
        // `canonical` needs an existing path, so for a missing file only the folder is resolved
        // and the file name put back behind it. With `/home/a/konto` linking to `/data`,
        // `/home/a/konto/lauf.csv` becomes `/data/lauf.csv`.
        folder = std::filesystem::canonical(folder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            error = Unreachable(path);
            return false;
        }
        p = folder / p.filename();
    } else {
        p = std::filesystem::canonical(p, ec);
        if (ec) {
            error = Unreachable(path);
            return false;
        }
    }
    // Folders and devices are refused here; a missing file passes, as it is an empty journal.
    if (std::filesystem::exists(p, ec) && !std::filesystem::is_regular_file(p, ec)) {
        error = Unreadable(path);
        return false;
    }
    place.file = Utf8(p);
    // Derived from the resolved path, so that two names leading to one file also lead to one lock.
    place.lock = LockBeside(p);
    return true;
}

bool ReadJournal(const JournalPlace& place, Journal& journal, std::string& error)
{
    std::string text;
    bool exists = false;
    return ReadText(place, text, exists, error) && journal.Parse(text, place.given, error);
}

// Passes false for `makeFolder`, so loading a journal creates no folder.
bool Journal::Load(const std::string& path, std::string& error)
{
    JournalPlace place;
    return LocateJournal(path, false, place, error) && ReadJournal(place, *this, error);
}

JournalSession::Status JournalSession::Open(const JournalPlace& place, std::chrono::milliseconds wait,
                                            std::string& error)
{
    // The lock comes before the read, so that another run using the same lock cannot append
    // between the two. On Ok the lock stays held for Append until Close.
    m_place = place;
    switch (m_lock.Lock(place.lock, wait)) {
    case platform::LockResult::Locked:
        break;
    case platform::LockResult::Busy:
        error = "Das Journal '" + place.given +
                "' wird gerade von einem anderen Zahllauf benutzt. Bitte versuchen Sie es gleich noch einmal.";
        return Status::Busy;
    case platform::LockResult::CannotCreate:
        error = "Die Sperrdatei '" + place.lock + "' des Journals lässt sich nicht anlegen.";
        return Status::Failed;
    case platform::LockResult::Unsupported:
        error = "Das Journal '" + place.given +
                "' lässt sich auf diesem Laufwerk nicht sperren; ohne Sperre wird nichts überwiesen, damit nichts "
                "doppelt bezahlt wird.";
        return Status::Failed;
    }
    std::string text;
    if (!ReadText(place, text, m_exists, error) || !m_journal.Parse(text, place.given, error)) {
        // Without a journal that was read there is nothing to append to, so the lock is given back
        // at once for other runs.
        m_lock.Unlock();
        return Status::Failed;
    }
    // Only the part up to the last intact row counts. Append cuts the file to this length and
    // writes from there.
    m_length = m_journal.IntactLength();
    m_convert = m_journal.OldForm();
    // Parse is done with the text by now, so it can be moved. It is needed again only as the
    // content of the copy that Convert keeps.
    if (m_convert)
        m_oldText = std::move(text);
    return Status::Ok;
}

bool JournalSession::Convert(const std::vector<JournalRow>& rows, std::string& error,
                             const std::function<bool()>& written)
{
    std::string text = JournalHeading();
    std::vector<JournalRow> old = m_journal.Rows();
    // The old rows are rewritten with the execution date as their date; a row without one keeps
    // the date it has.
    for (JournalRow& r : old)
        r.date = r.execution.value_or(r.date);
    text += JournalText(old);
    text += JournalText(rows);
    // Asked before the one step here: the old journal then stays as it was.
    if ((written && !written()) || !KeepOldText(m_place.file, m_oldText) ||
        platform::SafeWrite(m_place.file, text, true) != platform::SafeWriteResult::Ok) {
        error = Unwritable(m_place.given);
        return false;
    }
    // Reset only after success. After a failure the session still holds the old text and the flag,
    // so another Append converts again.
    m_oldText.clear();
    m_convert = false;
    m_length = text.size();
    return true;
}

bool JournalSession::Append(const std::vector<JournalRow>& rows, std::string& error,
                            const std::function<bool()>& written)
{
    // Refuses to write once Close has released the lock, since another run may have changed the
    // file and `m_length` would no longer fit.
    if (!m_lock.Held()) {
        error = Unwritable(m_place.given);
        return false;
    }
    if (m_convert)
        return Convert(rows, error, written);
    // A length of 0 covers a new file, an empty one and one without any intact content; each needs
    // the heading first.
    const std::string text = (m_length == 0 ? JournalHeading() : std::string()) + JournalText(rows);
    CFile file;
    // Remembered before the open below creates the file, because `m_exists` is set right after it.
    const bool made = !m_exists;
    // modeCreate makes a missing file, and modeNoTruncate keeps the content of an existing one.
    if (!file.Open(m_place.file.c_str(), CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate)) {
        error = Unwritable(m_place.given);
        return false;
    }
    m_exists = true;
    // A torn last row goes first; then the rows, synced, and a new
    // journal's name in its folder.
    bool ok = file.GetLength() == m_length || file.SetLength(m_length);
    // With 500 intact bytes and 37 torn ones, the file is cut from 537 to 500, 120 new bytes go in
    // at 500, and `m_length` ends at 620.
    ok = ok && file.Seek(std::int64_t(m_length), CFile::begin) == std::int64_t(m_length);
    ok = ok && file.Write(text.data(), UINT(text.size())) == text.size() && file.Flush();
    ok = ok && (!made || platform::SyncFolderOf(m_place.file));
    // Called last, when the rows are flushed, so that its false can still undo them below.
    ok = ok && (!written || written());
    if (!ok) {
        // Takes back whatever part of the rows got written. `m_length` is unchanged, so a later
        // Append starts at the same place.
        file.SetLength(m_length);
        file.Flush();
        error = Unwritable(m_place.given);
        return false;
    }
    m_length += text.size();
    return true;
}

} // namespace pay
