#include "support/EmpresaFicheiro.h"

#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/SqliteFile.h"
#include "platform/SafeFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kvtest {

namespace {
// The company file's bytes as CriarBaseDadosEmpresa leaves them, made once a process: the
// making runs every upgrade step, and many tests need several fresh files.
QByteArray imagemEmpresa(QString* erro)
{
    static QMutex feita;
    static QByteArray imagem;
    const QMutexLocker l(&feita);
    if (!imagem.isEmpty()) return imagem;
    QTemporaryDir pasta;
    if (!pasta.isValid()) return *erro = pasta.errorString(), QByteArray();
    const QString f = pasta.filePath(QStringLiteral("empresa.db"));
    {
        db::Connection cn;
        cn.CriaFicheiro = true;
        if (!cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + f)) return *erro = cn.lastError(), QByteArray();
        if (!base::CriarBaseDadosEmpresa(cn, false, erro)) return {};
    }
    // Closed, its journal played into it: the file alone is the database.
    if (db::sqliteEmUso(f)) return *erro = f + QStringLiteral(" is still in use"), QByteArray();
    const std::optional<QByteArray> lido = platform::readFile(f, qint64(1) << 30, erro);
    if (!lido || !lido->startsWith("SQLite format 3")) return *erro = f + QStringLiteral(" is not a database"), QByteArray();
    imagem = *lido;
    return imagem;
}
} // namespace

void criaEmpresaSQLite(const QString& ficheiro)
{
    QString erro;
    if (QFileInfo::exists(ficheiro)) {
        // Something is there already: made over it, as the program would.
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << cn.lastError().toStdString();
        ASSERT_TRUE(base::CriarBaseDadosEmpresa(cn, false, &erro)) << erro.toStdString();
        return;
    }
    QByteArray bytes = imagemEmpresa(&erro);
    ASSERT_FALSE(bytes.isEmpty()) << erro.toStdString();
    // Marks of its own, as a database made anew has: the header's (application_id) and
    // MarcaBaseDados, and the date of the making.
    qToBigEndian(quint32(1 + QRandomGenerator::system()->bounded(0x7ffffffe)), bytes.data() + 68);
    ASSERT_TRUE(platform::writeFile(ficheiro, bytes, &erro)) << erro.toStdString();
    db::Connection cn;
    ASSERT_TRUE(cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << cn.lastError().toStdString();
    db::Transaccao t(cn);
    ASSERT_TRUE(t.ok()) << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute(QStringLiteral("UPDATE MarcaBaseDados SET Marca = ?"), {QUuid::createUuid().toString(QUuid::WithoutBraces)}), 0)
        << cn.lastError().toStdString();
    ASSERT_GE(cn.Execute(QStringLiteral("UPDATE EstruturaBD SET DataEstrutura = ?"),
                         {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}),
              0)
        << cn.lastError().toStdString();
    ASSERT_TRUE(t.Commit()) << cn.lastError().toStdString();
}

} // namespace kvtest
