#pragma once
// A group of reads that takes the store's read lock once instead of once per
// statement: the many small lookups of a screenful of list rows or a print
// page then cost no file locking and no cache checks between them. Nests
// inside a transaction the connection may already have (a savepoint).
#include "calllog/store/dbhandle.h"

namespace bv {

class ReadBatch
{
public:
    explicit ReadBatch(const DbHandle& db) : m_db(db), m_open(db.ExecuteQuiet(wxT("SAVEPOINT bv_read"))) {}
    ~ReadBatch()
    {
        if (m_open)
            m_db.ExecuteQuiet(wxT("RELEASE bv_read"));
    }
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;

private:
    const DbHandle& m_db;
    bool m_open;
};

} // namespace bv
