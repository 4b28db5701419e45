#include "exchange/export/ExportaCSV.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace {

QStandardItemModel* grelha(QObject* dono)
{
    auto* m = new QStandardItemModel(0, 3, dono);
    m->setHorizontalHeaderLabels({"Nome (T)", " Valor ", "Oculta"});
    auto linha = [&](const QVariant& a, const QVariant& b, const QVariant& c) {
        QList<QStandardItem*> l;
        for (const QVariant& v : {a, b, c}) {
            auto* i = new QStandardItem;
            i->setData(v, Qt::DisplayRole);
            l << i;
        }
        m->appendRow(l);
    };
    linha(" Ana ", 12.5, "x");
    linha("Zé \"Tó\"", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "y");
    linha("b", "um; dois", "z");
    return m;
}

QByteArray le(const QString& f)
{
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ExportaCSV, WritesVisibleColumnsQuotedAsRfc4180InWindows1252)
{
    QObject dono;
    QStandardItemModel* m = grelha(&dono);
    auto cols = ExportaCSV::ColunasDoModelo(*m, [](int c) { return c != 2; });
    QTemporaryDir d;
    const QString f = d.filePath("dados.csv");
    ExportaCSV::Opcoes o;
    o.separador = " ; ";
    std::vector<int> progresso;
    QString erro;
    ASSERT_TRUE(ExportaCSV::GerarFicheiro(*m, cols, f, o, &erro, [&](int p) { progresso.push_back(p); })) << erro.toStdString();
    EXPECT_EQ(QString::fromLatin1(le(f)).toStdString(), QString::fromLatin1("Nome (T);Valor\r\n\"Ana\";12,5\r\n\"Z\xe9 \"\"T\xf3\"\"\";05/03/2024\r\n\"b\";\"um; dois\"\r\n").toStdString());
    EXPECT_EQ(progresso, (std::vector<int>{33, 67, 100}));

    // No headers, at most one row, no separator; the maximum never runs past the last row.
    o.semCabecalhos = true;
    o.separador = "";
    o.maximo = 1;
    ASSERT_TRUE(ExportaCSV::GerarFicheiro(*m, cols, f, o, &erro));
    EXPECT_EQ(le(f), QByteArray("\"Ana\"12,5\r\n"));
    o.maximo = 0;
    o.semCabecalhos = false;
    ASSERT_TRUE(ExportaCSV::GerarFicheiro(*m, cols, f, o, &erro));
    EXPECT_EQ(le(f), QByteArray("Nome (T)\r\n").replace("\r\n", "Valor\r\n"));
    o.maximo = 50;
    ASSERT_TRUE(ExportaCSV::GerarFicheiro(*m, cols, f, o, &erro));
    EXPECT_EQ(le(f).count("\r\n"), 4);

    // The text marker counts in any case, but not when a blank follows it.
    EXPECT_TRUE(ExportaCSV::ColunaTexto("Nome(t)"));
    EXPECT_FALSE(ExportaCSV::ColunaTexto("Nome (T) "));

    QStandardItemModel vazio(0, 1);
    vazio.setHorizontalHeaderLabels({"A"});
    ASSERT_TRUE(ExportaCSV::GerarFicheiro(vazio, ExportaCSV::ColunasDoModelo(vazio), f, {}, &erro));
    EXPECT_EQ(le(f), QByteArray("A\r\n"));

    EXPECT_FALSE(ExportaCSV::GerarFicheiro(*m, cols, d.filePath("nao/existe.csv"), {}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}
