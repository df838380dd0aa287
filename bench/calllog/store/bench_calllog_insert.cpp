// Inserting 100 000 call records in one batch through the call-log store,
// against the sqlite3 shell importing the same rows into the same schema,
// both measured in this run:
//   a) the shell running the rows as one BEGIN ... COMMIT script of INSERTs,
//   b) the shell's ".import" of the rows as CSV into a staging table, then one
//      INSERT ... SELECT into PROTOCOL.
// Then the re-sort a virtual list does (all IDs in a new order) against the
// shell running the same query on the same file.
// Usage: bench_calllog_insert [rows]
#include "calllog/store/calllogdb.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/sorthistory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

using namespace bv;

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<CallRecordRow> MakeRows(int n)
{
    std::vector<CallRecordRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CallRecordRow& r = rows[static_cast<std::size_t>(i)];
        r.sequence = i;
        r.type = i % 8;
        r.tariff = i % 20;
        r.cost = (i * 37) % 5000;
        r.savings = (i * 11) % 900;
        r.start = 1600000000 + static_cast<std::int64_t>(i) * 97;
        r.duration = i % 3600;
        r.serial = wxT("1234567");
        r.extNum = wxString::Format(wxT("0301%07d"), i);
        r.intNum = wxString::Format(wxT("55%02d"), i % 10);
        r.provider = wxString::Format(wxT("010%02d"), i % 40);
    }
    return rows;
}

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

bool WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

// Runs the shell on a database with a script; returns the wall time, or -1.
double RunShell(const std::string& db, const std::string& script)
{
    std::string cmd = "sqlite3 '" + db + "' < '" + script + "' > /dev/null";
    auto t0 = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = Seconds(t0);
    return rc == 0 ? s : -1;
}

std::string Schema()
{
    return std::string(CallLogDatabase::kCreateTable) + ";\n" + CallLogDatabase::kCreateIndex + ";\n";
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
        std::printf("sqlite3 shell not found: no baseline\n");
        return 1;
    }

    wxString dir = wxFileName::CreateTempFileName(wxT("bvbench"));
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700);
    const std::string d = Utf8(dir);
    std::vector<CallRecordRow> rows = MakeRows(n);

    // Ours: open (creates the store) and insert the batch in one transaction.
    CallLogDatabase::SetDirectory(dir);
    auto t0 = std::chrono::steady_clock::now();
    InsertResult r = CallLogDatabase::InsertCallRecords(rows);
    double ours = Seconds(t0);
    DbHandle db = CallLogDatabase::Open();
    long long count = CountCalls(db);
    // Re-sorting for a virtual list: the IDs of all rows in a new order.
    const SortHistory order = SortHistory::Parse(wxT("COST ASC,START DESC"));
    t0 = std::chrono::steady_clock::now();
    std::size_t sorted = FetchOrderedIds(db, order).size();
    double ourSort = Seconds(t0);
    db.Release();

    // The same rows as an SQL script and as CSV.
    std::string sql = Schema() + "BEGIN;\n";
    std::string csv;
    for (const CallRecordRow& x : rows) {
        char nums[200];
        std::snprintf(nums, sizeof nums, "%d, %d, 0, %d, %lld, %lld, %lld, %lld", x.sequence, x.type, x.tariff,
                      static_cast<long long>(x.cost), static_cast<long long>(x.savings),
                      static_cast<long long>(x.start), static_cast<long long>(x.duration));
        sql += "INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
               "EXTNUM, INTNUM, PROVIDER) VALUES(" + std::string(nums) + ", '" + Utf8(x.serial) + "', '" +
               Utf8(x.extNum) + "', '" + Utf8(x.intNum) + "', '" + Utf8(x.provider) + "');\n";
        std::snprintf(nums, sizeof nums, "%d,%d,0,%d,%lld,%lld,%lld,%lld", x.sequence, x.type, x.tariff,
                      static_cast<long long>(x.cost), static_cast<long long>(x.savings),
                      static_cast<long long>(x.start), static_cast<long long>(x.duration));
        csv += std::string(nums) + "," + Utf8(x.serial) + "," + Utf8(x.extNum) + "," + Utf8(x.intNum) + "," +
               Utf8(x.provider) + "\n";
    }
    sql += "COMMIT;\n";
    const std::string sqlScript = d + "/insert.sql", csvFile = d + "/rows.csv", importScript = d + "/import.sql";
    std::string import = Schema() +
        "CREATE TEMP TABLE STAGE(SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, EXTNUM, "
        "INTNUM, PROVIDER);\n.mode csv\n.import '" + csvFile + "' STAGE\n"
        "BEGIN;\nINSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
        "EXTNUM, INTNUM, PROVIDER) SELECT * FROM STAGE;\nCOMMIT;\n";
    if (!WriteFile(sqlScript, sql) || !WriteFile(csvFile, csv) || !WriteFile(importScript, import)) {
        std::printf("cannot write the baseline files in %s\n", d.c_str());
        return 1;
    }
    double shellSql = RunShell(d + "/shell_sql.db", sqlScript);
    double shellImport = RunShell(d + "/shell_import.db", importScript);
    const std::string sortScript = d + "/sort.sql";
    WriteFile(sortScript, "SELECT ID FROM PROTOCOL ORDER BY " + Utf8(order.OrderBy()) + ";\n");
    double shellSort = RunShell(Utf8(CallLogDatabase::DatabasePath()), sortScript);

    std::printf("call-log batch insert of %d rows (%lld stored, %d failed)\n", n, count, r.failed);
    std::printf("  store (bound statement, one transaction): %8.3f s\n", ours);
    std::printf("  sqlite3 shell, INSERT script:             %8.3f s   ratio store/shell %.2f\n", shellSql,
                shellSql > 0 ? ours / shellSql : 0.0);
    std::printf("  sqlite3 shell, .import CSV + INSERT SELECT:%7.3f s   ratio store/shell %.2f\n", shellImport,
                shellImport > 0 ? ours / shellImport : 0.0);
    std::printf("sorted ID list of %zu rows (%s)\n", sorted, (const char*)order.OrderBy().utf8_str());
    std::printf("  store:                                     %8.3f s\n", ourSort);
    std::printf("  sqlite3 shell, same query to /dev/null:   %8.3f s   ratio store/shell %.2f\n", shellSort,
                shellSort > 0 ? ourSort / shellSort : 0.0);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    CallLogDatabase::SetDirectory(wxString());
    return count == n ? 0 : 1;
}
