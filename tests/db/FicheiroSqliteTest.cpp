// The SQLite file helpers under the restore, the backup and the company file's start: what
// they refuse, what they tell as the engine's failure, and what they leave behind.
#include "db/SqliteFile.h"
#include "support/EmpresaFicheiro.h"
#include "support/Feito.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return caminho;
}

QByteArray bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only a SQLite database passes (or a missing file the caller may create); anything else is
// refused by name, before the engine could make a database of it.
TEST(FicheiroSqlite, OnlyADatabaseFilePasses)
{
    QTemporaryDir dir;
    const QString empresa = dir.filePath("empresa.db");
    kvtest::criaEmpresaSQLite(empresa);
    if (HasFatalFailure()) return;
    const QString falta = dir.filePath("falta.db"), vazio = escreve(dir.filePath("vazio.db"), {}),
                  texto = escreve(dir.filePath("texto.db"), "CREATE TABLE x (a);\n-- não é uma base de dados\n");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("pasta.db")));
    const struct {
        QString path;
        bool mayCreate;
        QString recusa; // empty: passes
    } casos[] = {
        {":memory:", false, {}},
        {empresa, false, {}},
        {falta, true, {}},
        {falta, false, "Base de dados não encontrada: " + falta},
        {vazio, true, "O ficheiro " + vazio + " está vazio: não é uma base de dados."},
        {texto, false, "O ficheiro " + texto + " não é uma base de dados SQLite."},
        {dir.filePath("pasta.db"), true, "O ficheiro " + dir.filePath("pasta.db") + " não é um ficheiro normal (pasta, canal, dispositivo ou socket)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.path.toStdString());
        const platform::Resultado r = db::checkSqliteFile(c.path, c.mayCreate);
        if (c.recusa.isEmpty()) {
            EXPECT_TRUE(kvtest::feito(r));
            continue;
        }
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.texto(), c.recusa);
    }
    // Nothing was made or written.
    EXPECT_FALSE(QFile::exists(falta));
    EXPECT_TRUE(bytes(vazio).isEmpty());
}

// A copy that fails is the engine's failure, the files named for the operator and the engine's
// words apart; nothing is left under the copy's name, and a replace leaves its target as it was.
TEST(FicheiroSqlite, AFailedCopyIsTheEnginesAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString empresa = dir.filePath("empresa.db");
    kvtest::criaEmpresaSQLite(empresa);
    if (HasFatalFailure()) return;
    const QString texto = escreve(dir.filePath("texto.db"), QByteArray(8192, 'x'));
    const QString semPasta = dir.filePath("nao/ha/copia.db"), copia = dir.filePath("copia.db");

    platform::Resultado r = db::copiaSqlite(empresa, semPasta);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Não foi possível abrir " + semPasta);
    EXPECT_FALSE(r.textoMotor().isEmpty());

    r = db::copiaSqlite(texto, copia);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_EQ(r.texto(), "Não foi possível copiar " + texto + " para " + copia);
    EXPECT_TRUE(r.textoMotor().startsWith("O ficheiro não é uma base de dados SQLite: ")) << r.textoMotor().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({"copia.db*"}, QDir::Files | QDir::Hidden), QStringList{});

    const QByteArray antes = bytes(empresa);
    r = db::substituiSqlite(texto, empresa, 1000);
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_EQ(bytes(empresa), antes);
    EXPECT_EQ(QDir(dir.path()).entryList({"empresa.db-reposicao*"}, QDir::Files | QDir::Hidden), QStringList{});

    ASSERT_TRUE(kvtest::feito(db::copiaSqlite(empresa, copia)));
    EXPECT_TRUE(kvtest::feito(db::checkSqliteFile(copia, false)));
}
