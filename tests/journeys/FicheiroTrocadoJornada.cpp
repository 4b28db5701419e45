// The company's file moved away and another company's file put at its name while the sale
// point sells (as a sync tool or a technician's mv does), with the product screen open and
// with it closed. The operator is told once, in one box, that the company file was moved or
// replaced and what to do; nothing more is written into either file: the first company keeps
// its sale, once, the other none, and both files are whole. SQLite only: on PostgreSQL there is no such file.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
using jornada::Jornada;

class FicheiroTrocadoJornada : public testing::TestWithParam<bool> {};

// The sqlite3 client's answer on a file, with the program's extension (its error when it failed).
QString cliente(const QString& ficheiro, const QString& sql)
{
    QString erro;
    const QString r = jornada::shellSqlite(ficheiro, sql, true, &erro);
    return (r + erro).trimmed();
}

QString vendas() { return QStringLiteral("SELECT group_concat(TxtNumDocumento) FROM " JORNADA_VENDAS); }

TEST_P(FicheiroTrocadoJornada, OutraEmpresaPostaNoLugarDoFicheiro)
{
    const bool fichaAberta = GetParam();
    Jornada a(jornada::Motor::SQLite), b(jornada::Motor::SQLite);
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    // Another company indeed: made by the command, with a mark of its own.
    ASSERT_TRUE(b.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    const QString empresa = QDir(a.pasta()).filePath(QStringLiteral("kravelo.db")), longe = empresa + QStringLiteral(".movido"),
                  outra = QDir(b.pasta()).filePath(QStringLiteral("kravelo.db"));
    ASSERT_TRUE(QFile::exists(empresa) && QFile::exists(outra));
    ASSERT_EQ(cliente(outra, vendas()), QString());

    QString aviso;
    QStringList caixas;
    const int saida = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a);
        if (fichaAberta) {
            jornada::abreMenu(a);
            a.toca(QStringLiteral("Consultas"));
            a.toca(QStringLiteral("Fichas de Produtos"));
            a.esperaJanela(QStringLiteral("frmKVProdutoNew"), 60000);
            jornada::codigoDaFicha(a, false);
        }
        // The swap, from outside the program.
        ASSERT_TRUE(QFile::rename(empresa, longe));
        ASSERT_TRUE(QFile::rename(outra, empresa));
        if (fichaAberta) {
            a.tocaCelula(QStringLiteral("Café expresso"));
        } else {
            a.esperaJanela(QStringLiteral("KRAVELO"));
            jornada::mostraMesas(a);
            a.toca(QStringLiteral("3"));
        }
        // The failure's message; the operator closes it, and every one after it, and leaves
        // the program as it says. One cause, one box: no screen's own failure box with it.
        a.esperaQue([&] { return a.classeTopo() == u"frmMsgBox" || a.classeTopo() == u"frm2004Msg"; }, QStringLiteral("the failure's box"), 30000);
        aviso = a.ecra();
        a.foto(fichaAberta ? QStringLiteral("ficheiro-trocado-ficha") : QStringLiteral("ficheiro-trocado-venda"));
        const auto fechaAvisos = [&] {
            for (int i = 0; i < 20 && (a.classeTopo() == u"frmMsgBox" || a.classeTopo() == u"frm2004Msg"); ++i) {
                caixas << a.textos().join(u' ');
                a.toca(a.classeTopo() == u"frmMsgBox" ? QStringLiteral("Fechar") : QStringLiteral("OK"));
                a.assenta();
            }
        };
        fechaAvisos();
        if (fichaAberta && a.classeTopo() == u"frmKVProdutoNew") {
            a.toca(QStringLiteral("Fechar"));
            a.assenta();
            fechaAvisos();
        }
        a.terminaPrograma();
    });
    EXPECT_EQ(saida, 0) << a.registo().right(3000).toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("foi movido ou substituído por outro enquanto o programa o usava: nada mais é gravado. "
                                              "Feche o programa, reponha o ficheiro da empresa no seu lugar")))
        << aviso.toStdString();
    EXPECT_EQ(caixas.size(), 1) << caixas.join(QStringLiteral("\n----\n")).toStdString();

    // The first company's file, where it was moved: whole, its sale in it once.
    EXPECT_EQ(cliente(longe, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(cliente(longe, vendas()), QStringLiteral("FS A/1"));
    // The other company's file, now at the name: whole, nothing of the first written into it.
    EXPECT_EQ(cliente(empresa, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    EXPECT_EQ(cliente(empresa, vendas()), QString());
}

// SQLite only: the company's file is the engine's own case.
INSTANTIATE_TEST_SUITE_P(, FicheiroTrocadoJornada, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "FichaAberta" : "EcraVenda"; });
} // namespace
