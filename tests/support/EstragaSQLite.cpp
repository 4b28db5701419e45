/*
 * Works on SQLite files through the plain C library: one function looks up a table's root page and
 * overwrites it in the raw file, the other runs statements on a file it creates if need be.
 */
#include "support/EstragaSQLite.h"

#include <gtest/gtest.h>
#include <QFile>
#include <sqlite3.h>

namespace kvtest {

void estragaPaginaSQLite(const QString& ficheiro, const QString& tabela)
{
    qint64 raiz = 0, pagina = 0;
    {
        sqlite3* h = nullptr;
        const int rc = sqlite3_open_v2(ficheiro.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const auto numero = [h](const QString& sql) {
            sqlite3_stmt* st = nullptr;
            // Stays -1 when the query fails or gives no row, so an unknown table stops at the
            // check on raiz.
            qint64 n = -1;
            if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            return n;
        };
        if (rc == SQLITE_OK) {
            pagina = numero("PRAGMA page_size");
            raiz = numero("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + tabela + "'");
        }
        // Closed before the asserts, which return at once, and before the raw write; a failed open
        // needs it too.
        sqlite3_close_v2(h);
        ASSERT_EQ(rc, SQLITE_OK);
        ASSERT_GT(pagina, 0);
    }
    ASSERT_GT(raiz, 1);
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages count from 1: root 3 with pages of 4096 starts at 8192, so 4072 bytes go in from 8204
    // and the page's last 12 stay.
    ASSERT_TRUE(f.seek((raiz - 1) * pagina + 12));
    f.write(QByteArray(int(pagina) - 24, char(0x5A)));
}

bool criaSQLiteAlheia(const QString& ficheiro, const QStringList& instrucoes)
{
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(ficheiro.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // After one failure the rest are skipped.
    for (const QString& sql : instrucoes)
        ok = ok && sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(h);
    return ok;
}

} // namespace kvtest
