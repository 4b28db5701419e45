// The demo's report listings give an accountant's figures: after three sales, a credit note of
// the first and the second annulled on the document list, each listing of "Mapas" is previewed
// and exported to PDF, and its totals are read back against the documents the database holds
// (annulled ones out, credit notes subtracted), and the stock's worth against the stock.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
using jornada::Jornada;
using jornada::Linha;

// Each test builds its own demo company for the engine given as parameter, then drives the program
// inside the callback passed to `corre`. What the screens and PDFs showed is gathered in locals
// captured by reference, and the checks on them run after `corre` has returned. The first test
// compares printed totals with sums worked out in SQL from the same database. The second feeds
// spoilt copies of an exported definition back in and compares the stored one before and after.
class MapasJornada : public testing::TestWithParam<jornada::Motor> {};

// Gives the form searched for in the PDF text: two decimals, a comma and no thousands separator,
// so 0.7 becomes "0,70" and 1234.5 becomes "1234,50".
QString euros(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

// Needs the main window in front and the till already open. Every sale uses table 3 and one unit
// of the product.
void vende(Jornada& j, const QString& produto)
{
    j.esperaJanela(QStringLiteral("KRAVELO"));
    jornada::mostraMesas(j);
    j.toca(QStringLiteral("3"));
    j.espera(QStringLiteral("Mercearia"));
    // The product may already be on the page shown; the family key is touched only when it is not.
    if (!j.ve(produto)) j.toca(QStringLiteral("Cafetaria"));
    j.toca(produto);
    j.toca(QStringLiteral("Total"));
    // The total back at zero marks the end of the sale, so a following call starts from a cleared
    // screen.
    j.espera(QStringLiteral("0,00 €"), 60000);
}


TEST_P(MapasJornada, NumerosDoContabilista)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    // The order matters: a listing's index names its PDF and is also its place in `textos`, where
    // the checks below look it up by number.
    const QStringList mapas{QStringLiteral("Vendas por dia com IVA por taxa"), QStringLiteral("Vendas por produto e família"),
                            QStringLiteral("Vendas por operador"), QStringLiteral("Contas correntes de clientes"),
                            QStringLiteral("Stock por armazém")};
    QStringList textos;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        vende(j, QStringLiteral("Café"));
        vende(j, QStringLiteral("Café"));
        vende(j, QStringLiteral("Café"));
        jornada::notaDeCredito(j, 1);
        j.espera(QStringLiteral("Fechar Menu"));
        // The list is searched by the document's printed number, so that is read from the database
        // first. The type condition keeps out a document of another type that also has number 2.
        jornada::anulaNaLista(j, j.valor(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE NumDocumento = 2 AND IdTipoDoc = "
                                        "(SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS')")).toString().trimmed());
        for (int i = 0; i < mapas.size(); ++i) {
            const QString pdf = QDir(j.pasta()).filePath(QStringLiteral("mapa%1.pdf").arg(i));
            j.espera(QStringLiteral("Fechar Menu"));
            j.toca(QStringLiteral("Mapas"));
            j.toca(mapas[i]);
            j.esperaJanela(QStringLiteral("frm2004ListaPreview"), 60000);
            j.toca(QStringLiteral("Visualizar"));
            j.assenta();
            j.toca(QStringLiteral("Exportar"));
            j.assenta();
            j.tecla(Qt::Key_Down);
            j.tecla(Qt::Key_Return);
            j.respondeFicheiro(pdf);
            // Waits up to 100 times 200 ms, about 20 seconds, for the PDF to have content. Running
            // out of tries fails nothing here; the missing text shows up in the checks on the
            // totals.
            for (int k = 0; k < 100 && j.ficheiro(pdf).isEmpty(); ++k) j.pausa(200);
            j.assenta();
            // `simplified` turns each run of spaces and line breaks into one space, which lets the
            // checks match a label and its figures as one string with single spaces.
            textos << jornada::textoPdf(j.ficheiro(pdf)).simplified();
            j.fechaJanela();
            j.esperaFim(QStringLiteral("frm2004ListaPreview"), 30000);
        }
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // Stops the test before `textos[0]` to `textos[4]` are read if the run ended early.
    ASSERT_EQ(textos.size(), mapas.size());
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 2")).toInt(), 1);

    // The documents as an accountant counts them: in force, signed, credit notes subtracted.
    const QString validos = QStringLiteral(" FROM Documento D INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
                                           "INNER JOIN LinhaDocumento L ON L.IdDocumento = D.IdDocumento "
                                           "WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC') AND D.Facturado <> 2 AND D.SAFT_Assinatura <> ''");
    // Credit notes count as minus: two sales of one unit in force and a note returning one give 1
    // + 1 - 1 = 1.
    const QString sinal = QStringLiteral("CASE WHEN T.CodTipoDoc = 'NC' THEN -1 ELSE 1 END");
    // The single `arg` fills all three `%1`. A sum without GROUP BY gives one row even when no
    // line matches, so it is the check that the base is above zero that proves documents were
    // found.
    const QList<Linha> soma = j.linhas(QStringLiteral("SELECT SUM(%1 * L.LiquidoLinhaDoc) AS B, SUM(%1 * L.TotIvaLinhaDoc) AS I, "
                                                      "SUM(%1 * L.QuantLinhaDoc) AS Q")
                                           .arg(sinal) + validos);
    ASSERT_EQ(soma.size(), 1);
    const double base = soma[0].numero(QStringLiteral("B")), iva = soma[0].numero(QStringLiteral("I"));
    EXPECT_GT(base, 0);
    const QString geral = QStringLiteral("Total geral ");
    // With a base of 1.00 and VAT of 0.23 the text sought is "Total geral 1,00 0,23 1,23".
    EXPECT_TRUE(textos[0].contains(geral + euros(base) + u' ' + euros(iva) + u' ' + euros(base + iva))) << textos[0].toStdString();
    // Only this product was sold, so its row must carry the whole base. The quantity is printed
    // with two decimals too, one unit being "1,00".
    EXPECT_TRUE(textos[1].contains(QStringLiteral("Café expresso %1 %2").arg(euros(soma[0].numero(QStringLiteral("Q"))), euros(base))))
        << textos[1].toStdString();
    EXPECT_TRUE(textos[1].contains(geral + euros(base))) << textos[1].toStdString();
    const double total = j.valor(QStringLiteral("SELECT SUM(CASE WHEN T.CodTipoDoc = 'NC' THEN -D.TotDoc ELSE D.TotDoc END) FROM Documento D "
                                                "INNER JOIN TipoDocumento T ON D.IdTipoDoc = T.IdTipoDoc "
                                                "WHERE T.CodTipoDoc IN ('FS', 'FR', 'FT', 'NC') AND D.Facturado <> 2"))
                             .toDouble();
    // Totals kept on the documents must agree with the sum of their lines; half a cent of
    // tolerance absorbs the rounding of doubles.
    EXPECT_NEAR(total, base + iva, 0.005);
    // The 3 is the number of documents: three sales and one credit note, less the annulled sale.
    EXPECT_TRUE(textos[2].contains(QStringLiteral("SUPER")) && textos[2].contains(geral + QStringLiteral("3 ") + euros(total))) << textos[2].toStdString();
    // The final consumer's account: what the documents in force left owing.
    const QList<Linha> cc = j.linhas(QStringLiteral("SELECT SUM(ValorDebCC) AS D, SUM(ValorCreCC) AS C FROM CCorrente "
                                                    "WHERE TipoEntidadeCC = 1 AND SituacaoCC <> -2"));
    ASSERT_EQ(cc.size(), 1);
    EXPECT_TRUE(textos[3].contains(geral + euros(cc[0].numero(QStringLiteral("D"))) + u' ' + euros(cc[0].numero(QStringLiteral("C")))))
        << textos[3].toStdString();
    // The stock: what the active products' stock is worth at their average cost.
    const double stock = j.valor(QStringLiteral("SELECT SUM(S.QtStockProduto * P.PMCProduto) FROM ArmProd AS S INNER JOIN Produto AS P "
                                                "ON S.Idproduto = P.IdProduto WHERE P.ActivoProduto = 1")).toDouble();
    EXPECT_TRUE(textos[4].contains(geral) && textos[4].contains(euros(stock))) << euros(stock).toStdString() << "\n" << textos[4].toStdString();
}

// A listing's definition written out, then brought back cut in half, and with a script the
// database cannot run: each is refused with its reason before anything is replaced, and the
// listing stays as it was.
TEST_P(MapasJornada, DefinicaoCortadaOuComErroNaoSubstitui)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    const QString ficheiro = QDir(j.pasta()).filePath(QStringLiteral("Listagem5102.txt"));
    // Read before the program runs, as the reference for the comparison at the end.
    const QString antes = j.valor(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = 5102")).toString();
    QStringList vistos, dialogo;
    // Truncating matters because the same path is written more than once: no tail of a longer file
    // may remain. The file is closed on return, before the program is told to read it.
    const auto escreve = [&](const QByteArray& bytes) {
        QFile f(ficheiro);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    };
    // Waits up to about 20 seconds for a message containing `parte`, records what was found, and
    // closes the box with the first of the three keys it offers. A message that never came is
    // recorded as empty, so the checks after the run can tell which step failed.
    const auto fecha = [&](Jornada& j, const QString& parte) {
        for (int i = 0; i < 100 && j.procuraTexto({parte}).isEmpty(); ++i) j.pausa(200);
        vistos << j.procuraTexto({parte});
        for (const char* t : {"OK", "Fechar", "Aceitar"})
            if (j.teclas().contains(QString::fromUtf8(t))) {
                j.toca(QString::fromUtf8(t));
                break;
            }
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
    };
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) j.pausa(100);
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Listagens"));
        j.esperaJanela(QStringLiteral("Listagens"), 30000);
        j.tocaCelula(QStringLiteral("Vendas por produto e família"));
        j.toca(QStringLiteral("Exportar definição"));
        j.assenta();
        dialogo = j.teclas(); // Qt's file dialog, in Portuguese
        j.respondeFicheiro(ficheiro);
        fecha(j, QStringLiteral("exportada para"));
        const QByteArray bom = j.ficheiro(ficheiro);

        // The cut file is expected to be refused straight away, with no question about replacing
        // to answer.
        escreve(bom.left(bom.size() / 2));
        j.toca(QStringLiteral("Importar definição"));
        j.respondeFicheiro(ficheiro);
        fecha(j, QStringLiteral("incompleto"));

        QByteArray mau = bom;
        // The file stays whole and only a table name changes, so it gets as far as the question
        // and fails on its script after "Sim". This relies on the exported script holding exactly
        // this text, as `replace` does nothing when it finds no match.
        mau.replace("INNER JOIN LinhaDocumento AS L", "INNER JOIN LinhasDoDocumento AS L");
        escreve(mau);
        j.toca(QStringLiteral("Importar definição"));
        j.respondeFicheiro(ficheiro);
        j.espera(QStringLiteral("Substituir a listagem 5102 (Vendas por produto e família) pela do ficheiro?"), 30000);
        j.toca(QStringLiteral("Sim"));
        fecha(j, QStringLiteral("tem um erro"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Listagens"));
        for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) j.pausa(100);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // One entry for each call of `fecha`, in order: the export, the cut file, the script with an
    // error.
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_FALSE(vistos[1].isEmpty()) << "the cut file was not refused";
    EXPECT_FALSE(vistos[2].isEmpty()) << "the script with an error was not refused";
    EXPECT_EQ(j.valor(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = 5102")).toString(), antes);
    // The list's `contains` compares whole keys, so "Cancelar" does not count as "Cancel".
    EXPECT_TRUE(dialogo.contains(QStringLiteral("Cancelar")) && !dialogo.contains(QStringLiteral("Cancel"))) << dialogo.join(u'|').toStdString();
}

JORNADA_NOS_DOIS_MOTORES(MapasJornada);
} // namespace
