/*
 * Writes one sale per call through four statements that the constructor prepares and the
 * destructor finalizes. vende opens a write transaction, inserts the header, reads its rowid for
 * the ten lines and commits, with corre running each statement. The connection belongs to the
 * caller, must stay open while the object lives, and must already have the two Bench tables when
 * the object is built, since SQLite resolves table names at prepare time.
 */
#pragma once
// The sale-sized write (a document header, ten lines, one commit) straight on the sqlite3 C
// API, its statements prepared once: the floor the program's layer is measured against.
#include <QByteArray>
#include <QDateTime>
#include <sqlite3.h>

namespace bench {

class VendaCapi {
public:
    explicit VendaCapi(sqlite3* h) : h_(h)
    {
        begin_ = prepara("BEGIN IMMEDIATE");
        commit_ = prepara("COMMIT");
        cab_ = prepara("INSERT INTO BenchDocumento (Serie,NumDoc,DataDoc,Cliente,TotalDoc) VALUES (?,?,?,?,?)");
        lin_ = prepara("INSERT INTO BenchLinha (IdDoc,Ordem,Produto,Quantidade,Preco,TotalLinha) VALUES (?,?,?,?,?,?)");
    }
    ~VendaCapi()
    {
        for (sqlite3_stmt* s : {begin_, commit_, cab_, lin_}) sqlite3_finalize(s);
    }
    VendaCapi(const VendaCapi&) = delete;
    VendaCapi& operator=(const VendaCapi&) = delete;

    // One sale numbered numero; false when a statement failed (sqlite3_errmsg tells).
    bool vende(long long numero)
    {
        const QByteArray data = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        bool ok = corre(begin_);
        sqlite3_bind_text(cab_, 1, "FS A", -1, SQLITE_STATIC);
        sqlite3_bind_int64(cab_, 2, numero);
        // SQLITE_TRANSIENT makes SQLite copy the text. The literals are SQLITE_STATIC because they
        // live as long as the program.
        sqlite3_bind_text(cab_, 3, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(cab_, 4, "Consumidor final", -1, SQLITE_STATIC);
        // The header's total agrees with its lines: ten lines of 1 x 1.25 make 12.5.
        sqlite3_bind_double(cab_, 5, 12.5);
        ok = ok && corre(cab_);
        // Taken before the loop, as the line inserts move the last rowid on.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h_);
        for (int i = 1; i <= 10; ++i) {
            sqlite3_bind_int64(lin_, 1, id);
            sqlite3_bind_int(lin_, 2, i);
            sqlite3_bind_text(lin_, 3, "CAFE", -1, SQLITE_STATIC);
            sqlite3_bind_double(lin_, 4, 1.0);
            sqlite3_bind_double(lin_, 5, 1.25);
            sqlite3_bind_double(lin_, 6, 1.25);
            ok = ok && corre(lin_);
        }
        return ok && corre(commit_);
    }

private:
    sqlite3_stmt* prepara(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h_, sql, -1, &s, nullptr);
        return s;
    }
    static bool corre(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        // A stepped statement refuses new bindings until it is reset, so the reset comes before
        // the result is judged.
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
    sqlite3* h_;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *cab_ = nullptr, *lin_ = nullptr;
};

} // namespace bench
