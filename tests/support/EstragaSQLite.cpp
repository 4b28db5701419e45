#include "support/EstragaSQLite.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace kvtest {

void estragaPaginaSQLite(const QString& ficheiro, const QString& tabela)
{
    qint64 raiz = 0, pagina = 0;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "kv_estraga");
        d.setDatabaseName(ficheiro);
        d.setConnectOptions("QSQLITE_OPEN_READONLY");
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("PRAGMA page_size") && q.next());
        pagina = q.value(0).toLongLong();
        ASSERT_TRUE(q.exec("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + tabela + "'") && q.next());
        raiz = q.value(0).toLongLong();
        q.finish();
        d.close();
    }
    QSqlDatabase::removeDatabase("kv_estraga");
    ASSERT_GT(raiz, 1);
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((raiz - 1) * pagina + 12));
    f.write(QByteArray(int(pagina) - 24, char(0x5A)));
}

} // namespace kvtest
