// Print maps whose positions and options stand in the fixed-width texts the element editor
// writes ("Dimensoes", "Opcoes"): each field read and written in its place, and the demo
// invoice map stored that way printing the same page as the demo's own.
#include "db/Recordset.h"
#include "print/ClsImprimir.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"

#include "report/RelatorioTeste.h"

#include <QDir>

using namespace kvtest::relatorio;

// Each dimension owns twenty characters of an 80-character text: Topo 0-19, Esquerda 20-39,
// Largura 40-59 and Altura 60-79, counted from 0. An element with no text at all reads 0 for each
// of them.
TEST(MapaCamposFixos, DimensionPlaces)
{
    Cls07EditObj e;
    for (const char* n : {"Topo", "Esquerda", "Largura", "Altura"}) EXPECT_EQ(e.numero(QString::fromLatin1(n)), 0) << n;
    // Sixteen blanks and four digits fill one place, so this text ends after the second one.
    // Largura starts at 40, past the end, and has to read 0 rather than fail.
    e.valores.insert(QStringLiteral("dimensoes"), QString(16, u' ') + QStringLiteral("1440") + QString(16, u' ') + QStringLiteral("1440"));
    EXPECT_EQ(e.numero(QStringLiteral("Topo")), 1440);
    EXPECT_EQ(e.numero(QStringLiteral("Esquerda")), 1440);
    EXPECT_EQ(e.numero(QStringLiteral("Largura")), 0);

    // An overlong text of junk shows what a write touches: the text is cut to 80 characters,
    // 2500.4 is stored as the whole number 2500 aligned right, and the x characters on both sides
    // stay.
    e.valores.insert(QStringLiteral("dimensoes"), QString(100, u'x'));
    e.define(QStringLiteral("Largura"), 2500.4);
    const QString t = e.valores.value(QStringLiteral("dimensoes"));
    ASSERT_EQ(t.size(), 80);
    EXPECT_EQ(t.mid(40, 20), QString(16, u' ') + QStringLiteral("2500"));
    EXPECT_EQ(t.left(40), QString(40, u'x'));
    EXPECT_EQ(t.mid(60), QString(20, u'x'));
    // Zero is stored as twenty blanks, not as a digit, and blanks read back as 0.
    e.define(QStringLiteral("Largura"), 0);
    EXPECT_EQ(e.valores.value(QStringLiteral("dimensoes")).mid(40, 20), QString(20, u' '));
    EXPECT_EQ(e.numero(QStringLiteral("Largura")), 0);

    // Only the point counts as decimal separator here: "12.5" reads 12.5, while "1,5" stops at the
    // comma and reads 1.
    e.valores.insert(QStringLiteral("dimensoes"), QStringLiteral("%1%2").arg(QStringLiteral("12.5"), 20).arg(QStringLiteral("1,5"), 20));
    EXPECT_EQ(e.numero(QStringLiteral("Topo")), 12.5);
    EXPECT_EQ(e.numero(QStringLiteral("Esquerda")), 1);
    // A value named on its own wins over the fixed-width text.
    e.valores.insert(QStringLiteral("topo"), QStringLiteral("300"));
    EXPECT_EQ(e.numero(QStringLiteral("Topo")), 300);
}

// Options share one 60-character text in which each has a fixed start and width. The checks build
// on one element, so a write that shifted or cleared a neighbour would show in the later reads.
TEST(MapaCamposFixos, OptionFields)
{
    Cls07EditObj e;
    e.valores.insert(QStringLiteral("opcoes"), QString());
    for (const char* n : {"QrCode", "CodBarras", "Especial", "Linha", "TemImagem"}) EXPECT_FALSE(e.flag(QString::fromLatin1(n))) << n;
    EXPECT_EQ(e.numero(QStringLiteral("Visivel")), 0);

    // The first write into an empty text pads it to the full 60 characters. QrCode lands at index
    // 46, the 47th character: 46 blanks, the 1, then 13 blanks.
    e.define(QStringLiteral("QrCode"), true);
    QString t = e.valores.value(QStringLiteral("opcoes"));
    ASSERT_EQ(t.size(), 60);
    EXPECT_EQ(t, QString(46, u' ') + u'1' + QString(13, u' '));
    EXPECT_TRUE(e.flag(QStringLiteral("QrCode")));

    struct Caso { const char* nome; QVariant valor; int inicio; const char* escrito; double lido; };
    // The column inicio counts from 1. Whole numbers are padded with zeros to the field's width
    // (20 in three characters is "020"); DimX and BarHeight take three decimals with a comma and
    // trailing blanks up to ten characters. BarRotacao has a single character, so 12 keeps only
    // its first digit and reads back as 1.
    const Caso casos[] = {
        {"Visivel", 20, 4, "020", 20},   {"Rotacao", 90, 7, "0090", 90},     {"BarType", 7, 20, "07", 7},
        {"ATCUD_Alt", 180, 51, "0180", 180}, {"BarRotacao", 12, 19, "1", 1}, {"ErrorCorrectionLevel", 3, 48, "3", 3},
        {"DimX", 0.33, 26, "0,330     ", 0.33}, {"BarHeight", 12.5, 36, "12,500    ", 12.5},
    };
    for (const Caso& c : casos) {
        e.define(QString::fromLatin1(c.nome), c.valor);
        t = e.valores.value(QStringLiteral("opcoes"));
        // QString::mid counts from 0, hence the minus one.
        EXPECT_EQ(t.mid(c.inicio - 1, int(qstrlen(c.escrito))), QString::fromLatin1(c.escrito)) << c.nome;
        EXPECT_DOUBLE_EQ(e.numero(QString::fromLatin1(c.nome)), c.lido) << c.nome;
    }
    // Two members share one stored character.
    e.define(QStringLiteral("Especial"), true);
    EXPECT_TRUE(e.flag(QStringLiteral("Ver_SS_IRS")));
    e.define(QStringLiteral("VerFerias"), false);
    EXPECT_FALSE(e.flag(QStringLiteral("Linha")));
    // Every other field kept its place through all the writes.
    EXPECT_TRUE(e.flag(QStringLiteral("QrCode")));
    EXPECT_EQ(e.numero(QStringLiteral("Visivel")), 20);
    EXPECT_EQ(e.valores.value(QStringLiteral("opcoes")).size(), 60);
    // A field holding anything but what it expects reads false or 0.
    e.valores.insert(QStringLiteral("opcoes"), QStringLiteral("xx?abcdefgh"));
    // Visivel starts at the fourth character, so it finds "abc" here and gives 0.
    EXPECT_FALSE(e.flag(QStringLiteral("AjustaImagem")));
    EXPECT_EQ(e.numero(QStringLiteral("Visivel")), 0);
}

// SetColumn finds an element by its number and gives null when there is none; AddColumn creates it
// under the key "E" plus the number and gives null when that key exists.
TEST(MapaCamposFixos, RowsAddedSelectedWrittenAndReadBack)
{
    cls2004ConfigMapa m;
    EXPECT_EQ(m.SetColumn(4), nullptr);
    Cls07EditObj* e = m.AddColumn(4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->texto(QStringLiteral("texto")), QStringLiteral("E4"));
    EXPECT_EQ(m.AddColumn(4), nullptr) << "a key already taken";
    e->define(QStringLiteral("Topo"), 100);
    e->define(QStringLiteral("CampoNome"), QStringLiteral("  TotDoc  "));
    // The layout text puts a tab before a value's name, so a tab or line break inside a value must
    // survive writing and reading without splitting the row.
    e->define(QStringLiteral("cmdSQL"), QStringLiteral("SELECT 1\tFROM x\nWHERE 1"));
    e->define(QStringLiteral("QrCode"), true);
    EXPECT_EQ(m.SetColumn(4), e);
    const std::vector<Cls07EditObj> lidos = cls2004ConfigMapa::LeLayout(cls2004ConfigMapa::EscreveLayout(m.Elementos()));
    ASSERT_EQ(lidos.size(), 1u);
    EXPECT_EQ(lidos[0].chave, QStringLiteral("E4"));
    EXPECT_EQ(lidos[0].numero(QStringLiteral("Topo")), 100);
    EXPECT_TRUE(lidos[0].flag(QStringLiteral("QrCode")));
    EXPECT_EQ(lidos[0].texto(QStringLiteral("cmdSQL")), QStringLiteral("SELECT 1\tFROM x\nWHERE 1"));
    EXPECT_EQ(lidos[0].texto(QStringLiteral("CampoNome")).trimmed(), QStringLiteral("TotDoc"));
}

namespace {

class MapaCamposFixosTest : public kvtest::DbTest {};

// Every position and option of a map moved into the fixed-width texts, as the element editor
// stores them.
QString emCamposFixos(const QString& layout)
{
    std::vector<Cls07EditObj> linhas = cls2004ConfigMapa::LeLayout(layout);
    for (Cls07EditObj& e : linhas) {
        // The names are copied before the loop because define changes valores while the fields are
        // moved.
        const QStringList nomes = e.valores.keys();
        for (const QString& n : nomes) {
            // A name belongs to the dimensions, to the options or to neither; in the last case its
            // value stays under its own name.
            const int campo = Cls07EditObj::CampoOpcao(n);
            if (Cls07EditObj::LugarDimensao(n) > 0) e.define(n, e.numero(n));
            else if (campo > 0) {
                // These field numbers are the yes/no options and go through flag; the rest are
                // read as numbers. Field 6 is passed as a bool, field 5 as a double.
                const bool sinal = campo <= 2 || (campo >= 6 && campo <= 10) || (campo >= 13 && campo <= 16) || campo == 19 || campo == 20
                                   || campo == 22 || campo == 23;
                e.define(n, sinal ? QVariant(e.flag(n)) : QVariant(e.numero(n)));
            }
        }
    }
    return cls2004ConfigMapa::EscreveLayout(linhas);
}

} // namespace

// The demo invoice map stored with its positions and options in the fixed-width texts prints
// the demo invoice exactly as the demo's own map does.
TEST_P(MapaCamposFixosTest, AShopsMapInTheEditorsFormatPrints)
{
    createCompanyDatabase(true);
    ASSERT_TRUE(temFerramenta("pdftotext"));
    const int ft = cn().Scalar("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FT'").toInt();
    exec(QStringLiteral("INSERT INTO Documento (IdDocumento, IdTipoDoc, IdEntidade, TipoDestDocumento, NumDocumento, TxtNumDocumento, "
                        "SAFT_TxtNo, ATCUD, DataEmiDocumento, NomeCliente, NContribuinteCliente, Facturado, TotIli, TotIva, TotDoc, PrintDoc) "
                        "VALUES (1, %1, 1, 1, 1, 'FT A/1', 'FT A/1', 'DEMOFT01-1', '2026-03-05', 'Consumidor final', '999999990', 1, "
                        "4, 0.92, 4.92, 0)").arg(ft));
    for (int n = 1; n <= 2; ++n)
        exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, IdProduto, RefProduto, DesProduto, QuantLinhaDoc, "
                            "PvpLinhaDoc, LiquidoLinhaDoc, IvaLinhaDoc) VALUES (1, %1, 0, 'ART%1', 'Artigo %1', 2, 1, 2, 23)").arg(n));
    const QString demo = cn().Scalar("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FT'").toString();
    const QString fixo = emCamposFixos(demo);
    // Without these checks a conversion that moved nothing would still pass, as the same map would
    // be printed twice.
    ASSERT_TRUE(fixo.contains(QStringLiteral("dimensoes=")) && fixo.contains(QStringLiteral("opcoes=")));
    ASSERT_FALSE(fixo.contains(QStringLiteral("\ttopo=")));
    // Only the code and the map differ from the FT row, so margins and printer cannot cause a
    // difference between the pages. The map is bound as a parameter, which spares quoting its
    // text.
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Modelos (CodModelo, DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, MDirModelo, "
                                          "ImpressoraModelo, ConfModelo) SELECT 'FIXO', DesModelo, TipoModelo, MInfModelo, MTopModelo, MEsqModelo, "
                                          "MDirModelo, ImpressoraModelo, ? FROM Modelos WHERE CodModelo = 'FT'"),
                           {fixo}),
              1);
    QStringList paginas[2];
    int i = 0;
    for (const char* modelo : {"FT", "FIXO"}) {
        // Both runs start from the same document state, whatever the first print left in PrintDoc.
        exec(QStringLiteral("UPDATE Documento SET PrintDoc = 0 WHERE IdDocumento = 1"));
        kvtest::dialogs().clear();
        // j refers to the shared print object, so assigning a fresh one clears what the previous
        // run set before Iniciar and the new settings.
        ClsImprimir& j = imprimir();
        j = ClsImprimir();
        j.Iniciar();
        j.AdoCn = &cn();
        j.EntidadeTipo = 1;
        j.TipoDocumento = ft;
        j.Modelo = QString::fromLatin1(modelo);
        j.nLinhas = 25;
        j.nVias = 1;
        j.Tipo = 4;
        j.Filtro = QStringLiteral("IdDocumento = 1");
        j.Ficheiro = QDir(folder()).filePath(QStringLiteral("mapa-%1.pdf").arg(QString::fromLatin1(modelo)));
        EXPECT_TRUE(kvtest::feito(j.PreparaImpressao(false))) << modelo;
        guardaPdf(j.Ficheiro);
        paginas[i++] = paginasPdf(j.Ficheiro);
    }
    // The shared object outlives this test and holds a pointer to its connection; resetting it
    // drops that pointer.
    imprimir() = ClsImprimir();
    // The page count is asserted first because the next checks index page 0. They look for the
    // ATCUD and the second line's text, so two equally blank pages cannot pass as equal.
    ASSERT_EQ(paginas[1].size(), 1);
    EXPECT_TRUE(paginas[1][0].contains(QStringLiteral("DEMOFT01-1")));
    EXPECT_TRUE(paginas[1][0].contains(QStringLiteral("Artigo 2")));
    EXPECT_EQ(paginas[1], paginas[0]);
}

// A TEST_P body runs only for the parameters its suite is instantiated with.
KV_ON_BOTH_ENGINES(MapaCamposFixosTest);
