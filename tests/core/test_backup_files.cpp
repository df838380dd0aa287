// Backup names: UTC names with a Z, older local-time names, their order and
// what pruning deletes. Old names are read in Europe/Berlin here (UTC+1 in
// winter, UTC+2 in summer).
#include "core/backup_files.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

#include <ctime>

using namespace bv;

namespace {

std::vector<BackupName> Parsed(const std::vector<std::string>& names, const std::string& stem = "BV-1")
{
    std::vector<BackupName> out;
    for (const std::string& n : names) {
        BackupName b;
        if (ParseBackupName(n, stem, &b))
            out.push_back(b);
    }
    return out;
}

std::vector<std::string> Names(const std::vector<BackupName>& backups)
{
    std::vector<std::string> out;
    for (const BackupName& b : backups)
        out.push_back(b.name);
    return out;
}

} // namespace

TEST(BackupNames, NewNamesAreUtcWithAZ)
{
    // 2026-12-13 17:05:09 UTC (18:05:09 in Berlin).
    const std::time_t t = 1797181509;
    EXPECT_EQ(BackupFileName("BV-1", t), "BV-1-20261213-170509Z.cnf");
    EXPECT_EQ(BackupFileName("BV-1", t, 2), "BV-1-20261213-170509Z-2.cnf");
    BackupName b;
    ASSERT_TRUE(ParseBackupName(BackupFileName("BV-1", t, 2), "BV-1", &b));
    EXPECT_EQ(b.when, t);
    EXPECT_TRUE(b.utc);
    EXPECT_EQ(b.number, 2u);
}

TEST(BackupNames, WhichNamesAreBackupsOfTheDevice)
{
    const struct
    {
        const char* name;
        bool backup;
    } cases[] = {
        {"BV-1-20261213-170509Z.cnf", true},   {"BV-1-20261213-170509.cnf", true},
        {"BV-1-20261213-170509Z-12.cnf", true}, {"BV-1-20261213-170509-3.cnf", true},
        {"BV-1-20261213-170509ZZ.cnf", false},  {"BV-1-20261213-170509Z-.cnf", false},
        {"BV-1-20261213-170509Z-1234567.cnf", false}, {"BV-1-2026121-170509Z.cnf", false},
        {"BV-1-20261213-170509Z.txt", false},   {"BV-12-20261213-170509Z.cnf", false},
        {"BV-1-20261213-17050xZ.cnf", false},   {"BV-1-20261213_170509Z.cnf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseBackupName(c.name, "BV-1"), c.backup) << c.name;
}

// Old names are the PC's local time: 12:00 in Berlin in winter is 11:00 UTC,
// in summer 10:00 UTC; they sort among the UTC names by that.
TEST(BackupNames, OldLocalNamesSortByTheirInstant)
{
    bvtest::ZoneAndLocale zone("Europe/Berlin");
    std::vector<BackupName> all = Parsed({
        "BV-1-20261213-113000Z.cnf",
        "BV-1-20261213-120000.cnf",   // 11:00Z
        "BV-1-20261213-103000Z.cnf",
        "BV-1-20260701-120000.cnf",   // 10:00Z
        "BV-1-20260701-100000Z.cnf",  // the same second: the local one first
        "BV-1-20260701-095959Z-1.cnf",
        "BV-1-20260701-095959Z.cnf",
    });
    SortBackups(all);
    EXPECT_EQ(Names(all), (std::vector<std::string>{
                              "BV-1-20260701-095959Z.cnf",
                              "BV-1-20260701-095959Z-1.cnf",
                              "BV-1-20260701-120000.cnf",
                              "BV-1-20260701-100000Z.cnf",
                              "BV-1-20261213-103000Z.cnf",
                              "BV-1-20261213-120000.cnf",
                              "BV-1-20261213-113000Z.cnf",
                          }));
}

// Pruning keeps the newest by the time in the names and never the backup
// just written, also when others are named for a later time.
TEST(BackupNames, PruningNeverDeletesTheOneJustWritten)
{
    bvtest::ZoneAndLocale zone("Europe/Berlin");
    const std::string now = "BV-1-20261213-170509Z.cnf";
    const struct
    {
        const char* what;
        std::vector<std::string> others;
        unsigned keep;
        std::vector<std::string> remove, newer;
    } cases[] = {
        {"plain", {"BV-1-20261201-000000Z.cnf", "BV-1-20261101-000000.cnf"}, 2, {"BV-1-20261101-000000.cnf"}, {}},
        {"keep 1", {"BV-1-20261201-000000Z.cnf", "BV-1-20261101-000000.cnf"}, 1,
         {"BV-1-20261101-000000.cnf", "BV-1-20261201-000000Z.cnf"}, {}},
        {"a later UTC name", {"BV-1-20270101-000000Z.cnf", "BV-1-20261101-000000Z.cnf"}, 1,
         {"BV-1-20261101-000000Z.cnf"}, {"BV-1-20270101-000000Z.cnf"}},
        {"a later local name", {"BV-1-20270101-000000.cnf", "BV-1-20261101-000000.cnf"}, 1,
         {"BV-1-20261101-000000.cnf"}, {"BV-1-20270101-000000.cnf"}},
        {"later names beyond keep",
         {"BV-1-20270101-000000.cnf", "BV-1-20270102-000000Z.cnf", "BV-1-20270103-000000Z.cnf"}, 1,
         {"BV-1-20270101-000000.cnf", "BV-1-20270102-000000Z.cnf"},
         {"BV-1-20270101-000000.cnf", "BV-1-20270102-000000Z.cnf", "BV-1-20270103-000000Z.cnf"}},
        // Local 17:50 in Berlin is 16:50 UTC: later by name, older by time.
        {"an older local name that sorts later", {"BV-1-20261213-175000.cnf"}, 1, {"BV-1-20261213-175000.cnf"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names = c.others;
        names.push_back(now);
        const BackupPrunePlan plan = PlanBackupPrune(Parsed(names), c.keep, now);
        EXPECT_EQ(plan.remove, c.remove);
        EXPECT_EQ(plan.newer, c.newer);
    }
    // Nothing written (unchanged): plain newest-N by time.
    const BackupPrunePlan plan =
        PlanBackupPrune(Parsed({"BV-1-20270101-000000.cnf", now, "BV-1-20261101-000000Z.cnf"}), 1, std::string());
    EXPECT_EQ(plan.remove, (std::vector<std::string>{"BV-1-20261101-000000Z.cnf", now}));
    EXPECT_TRUE(plan.newer.empty());
}
