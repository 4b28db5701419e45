/*
 * Checks the text file that holds a sale point's settings, in both directions: the KEY=value lines
 * clsPostoVenda writes and what it makes of full, malformed, empty and missing files. The
 * PostoFicheiro fixture gives a test its own folder and sale point; configurar fills one with
 * distinctive values, and lerTexto stores raw bytes and reads them back. Many checks compare
 * bytes, since code page, line ends and blanks belong to the format. Reading resets the settings
 * first, so apart from a few kept members a value must come from the file. The demo configuration
 * is checked through the same reader.
 */
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives the same empty array as an empty file; where the difference
// matters, test with QFile::exists.
QByteArray lerBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it, and a failed open therefore ends only this helper,
// not the calling test. The file is opened without text mode, so line ends are stored exactly as
// given, and it is closed on return, before it is read.
void escreverBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

class PostoFicheiro : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kvtest::dialogs().clear();
        // The font name the services report. It is what a font setting left unset shows further
        // down.
        kvtest::servicos().fonte = QStringLiteral("Ecra Sans");
        p.setPasta(dir.path());
    }

    // Reads the given bytes as the base configuration's file.
    platform::ResultadoDe<QList<clsPostoVenda::LinhaIgnorada>> lerTexto(const QByteArray& bytes)
    {
        // The name is the one used while no configuration index is set; after setIndiceConfig(3)
        // the reader looks for CFGPOSTO03.txt instead. The sale point is the fixture's own, so
        // several calls in one test read into the same object.
        escreverBytes(dir.filePath("CFGPOSTO.txt"), bytes);
        return p.ReadFileCFG();
    }

    QTemporaryDir dir;
    clsPostoVenda p;
};

// A sale point configured away from every default, with texts the code page holds.
void configurar(clsPostoVenda& p)
{
    // Slots get values of their own, so two keys exchanged in writing or reading would show.
    for (int i = 0; i <= 11; ++i) {
        p.setTipoDocCodigo(i, QStringLiteral("D%1").arg(i));
        p.setTipoDocModelo(i, QStringLiteral("MOD%1").arg(i));
        p.setTipoDocImprimir(i, QStringLiteral("/tmp/imp%1").arg(i));
        p.setTipoDocPrint(i, i % 2 == 0);
    }
    p.setEntidadeCodigo("C0001");
    p.setArmazemCodigo("A1");
    p.setTipoPreco(3);
    p.setStockNegativo(-2);
    p.setCaixaCodigo("CX1");
    p.setBloqPagamento(true);
    p.setIgnoraFechocaixa(false);
    for (int i = 0; i <= 5; ++i)
        p.setPagamentoCod(i, QStringLiteral("P%1").arg(i));
    p.setAbtCaixaCodigo("AB");
    // Blanks at both ends here, and an "=" inside the next value, catch a reader that trims these
    // texts or splits at the wrong sign.
    p.setRefInterna("  ref com brancos  ");
    p.setExpedicao("Armazém Sul = cais 2");
    p.setModeloSenha("SENHA");
    p.setProdutoLinhas(5);
    p.setMesaColunas(7);
    // The fractions used here (a half, a quarter, three quarters) are exact in a float, which lets
    // the tests compare with plain equality.
    p.setLetraSize(0, 9.5f);
    p.setLetraSize(1, 12);
    p.setLetraSize(2, 10.25f);
    p.setLetraBold(1, true);
    p.setLetraNome(0, "Mono");
    p.setMesaValorAltura(312.5f);
    p.setBalancaActiva(true);
    p.setScrSaverTime(-30);
    for (int i = 1; i <= 10; ++i)
        p.setModeloLocal(i, QStringLiteral("COZ%1").arg(i));
    // Colours run from 1 to 70, and those divisible by 3 are made negative: colour 3 is 3000 -
    // 2147483000 = -2147480000, still within 32 bits.
    for (int i = 1; i <= 70; ++i)
        p.setCorTouch(i, i * 1000 - (i % 3 == 0 ? 2147483000 : 0));
    for (int i = 0; i <= 7; ++i) {
        p.setBT_BorderVisible(i, i % 2 == 1);
        p.setBT_Depth(i, int16_t(i + 2));
    }
    for (int i = 0; i <= 4; ++i) {
        p.setEfeito3D(i, 1.5f + i);
        p.setEspacoVert(i, 0.25f); // stored as is, read with a floor
        p.setEspacoHoriz(i, 12);
    }
    p.setAtalhoLargura(1234.5f);
    p.setContorno(1, 2.75f);
    p.setTotalTipoImpressao(1);
    for (int i = 1; i <= 6; ++i) {
        p.setRelMenu(i, QStringLiteral("Menu %1").arg(i));
        p.setRelNome(i, QStringLiteral("LST%1").arg(i));
        p.setRelUser(i, "ADMIN;JOAO");
        p.setRefProduto(i, QStringLiteral("R%1").arg(i));
    }
    p.setMesaFormato("$T - $D ");
    p.setCodigoMesaFixa("BALCÃO 1");
    // Stored under SAL_MESA as an inverse flag, so false here is written as 1.
    p.setSaltaParaMesas(false);
    p.setListaDinamicaP(true);
    p.setReciboID(123456789);
    p.setInventarioID(-5);
    p.setTextoGrupo("Grupos «€»");
    // The semicolons do not split the entry: this call and the next make two entries, not four.
    p.RapidosAdd("1;2;3");
    p.RapidosAdd("P0001");
    p.setPageByPage(true);
    p.setDocVDE(1);
    p.setDivContaDocCod("DC");
    p.setDivContaEntCod("E9");
}

TEST_F(PostoFicheiro, WrittenFileReadsBackIdenticalByteForByte)
{
    configurar(p);
    ASSERT_TRUE(p.EscreveDadosCFG());
    const QByteArray primeiro = lerBytes(dir.filePath("CFGPOSTO.txt"));

    // The second object reads from the first folder and writes to another, so two separate files
    // are compared and the first is not overwritten.
    QTemporaryDir outra;
    clsPostoVenda q;
    q.setPasta(dir.path());
    ASSERT_TRUE(q.ReadFileCFG());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    q.setPasta(outra.path());
    ASSERT_TRUE(q.EscreveDadosCFG());
    EXPECT_EQ(lerBytes(outra.filePath("CFGPOSTO.txt")), primeiro);

    // Values, not only bytes.
    EXPECT_EQ(q.LetraSize(2), 10.25f);
    EXPECT_EQ(q.MesaValorAltura(), 312.5f);
    EXPECT_EQ(q.AtalhoLargura(), 1234.5f);
    EXPECT_EQ(q.Efeito3D(3), 4.5f);
    // This getter gives the value as stored; EspacoVert would raise 0.25 to its floor.
    EXPECT_EQ(q.EspacoVertGuardado(2), 0.25f);
    EXPECT_EQ(q.Expedicao(), QStringLiteral("Armazém Sul = cais 2"));
    EXPECT_EQ(q.RefInterna(), "  ref com brancos  ");
    EXPECT_EQ(q.TextoGrupo(), QStringLiteral("Grupos «€»"));
    EXPECT_EQ(q.CorTouch(3), 3000 - 2147483000);
    EXPECT_EQ(q.TipoDocCodigo(10), "D10");
    EXPECT_EQ(q.TipoDocCodigo(9), ""); // no key for the receipt slot
    // The list has one line for an entry, so the count shows that repeated keys add up instead of
    // replacing each other.
    EXPECT_EQ(q.RapidosConta(), 2);
    EXPECT_EQ(q.ReciboID(), 123456789);
    EXPECT_FALSE(q.SaltaParaMesas());
    EXPECT_TRUE(q.ListaDinamicaP());
    EXPECT_EQ(q.StockNegativo(), -2);
}

TEST_F(PostoFicheiro, FileShapeCodePageAndLineCount)
{
    configurar(p);
    ASSERT_TRUE(p.EscreveDadosCFG());
    const QByteArray b = lerBytes(dir.filePath("CFGPOSTO.txt"));
    EXPECT_TRUE(b.endsWith("\r\n"));
    // 367 fixed lines plus one LI_RPD line for each of the two quick entries added by configurar.
    // A new key changes this number here and in the tests below.
    EXPECT_EQ(b.count("\r\n"), 367 + 2);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(b.count('\n'), b.count("\r\n"));
    EXPECT_TRUE(b.contains("ME_FIXA=BALC\xC3O 1\r\n"));   // Windows-1252, not UTF-8
    // The euro sign is byte 80 in Windows-1252 and does not exist in Latin-1, so this line also
    // tells those two code pages apart.
    EXPECT_TRUE(b.contains("TX_GRP=Grupos \xAB\x80\xBB\r\n"));
    EXPECT_TRUE(b.startsWith("DOCUMENTO=D0\r\nDOCUMENTOADIC1=D1\r\n"));

    const QStringList l = p.LinhasCFG();
    ASSERT_EQ(l.size(), 369);
    // Finds the first line of a key. The "=" is part of the match, or COR_1 could stop at COR_10.
    // A missing key is recorded as a failure and index 0 returned, so the checks go on, against
    // the first line.
    auto at = [&](const QString& key) {
        for (int i = 0; i < l.size(); ++i)
            if (l.at(i).startsWith(key + u'='))
                return i;
        ADD_FAILURE() << "no line " << key.toStdString();
        return 0;
    };
    // The number in the key is not always the slot: slot 10 is written as DOCUMENTOADIC5, while
    // slot 11 keeps its own number.
    EXPECT_EQ(l.at(at("DOCUMENTOADIC5")), "DOCUMENTOADIC5=D10");
    EXPECT_EQ(l.at(at("DOCUMENTOADIC11")), "DOCUMENTOADIC11=D11");
    EXPECT_EQ(at("COR_1"), at("IMP_DOC_AD9") + 1);
    // Seventy colour lines start at COR_1, so the button families begin exactly 70 lines further
    // on.
    EXPECT_EQ(l.at(at("COR_1") + 70), "BTB_0=0");
    EXPECT_EQ(l.at(at("COR_1") + 71), "BTD_0=2");
    // Eight buttons with a BTB and a BTD line each take 16 lines; then the E3D, EBV and EBH lines
    // follow, interleaved by index.
    EXPECT_EQ(l.at(at("BTB_0") + 16), "E3D_0=1,5");
    EXPECT_EQ(l.at(at("BTB_0") + 17), "EBV_0=0,25"); // families written as stored
    EXPECT_EQ(l.at(at("BTB_0") + 18), "EBH_0=12");
    EXPECT_EQ(l.at(at("EBH_4") + 1), "IMP_TALAO=1");
    EXPECT_EQ(l.last(), "PGBYPG=1");
    EXPECT_EQ(l.at(at("LI_RPD")), "LI_RPD=1;2;3");
    EXPECT_EQ(l.at(at("LI_RPD") + 1), "LI_RPD=P0001");
    // Written forms.
    EXPECT_EQ(l.at(at("PRECO")), "PRECO= 3 ");
    // The first position belongs to the sign: 3 is written as " 3 " and -2 as "-2 ". Other keys,
    // such as AT_FONTSIZE, are written without blanks, so the form depends on the key.
    EXPECT_EQ(l.at(at("STOCK")), "STOCK=-2 ");
    EXPECT_EQ(l.at(at("CAIXA_STOP")), "CAIXA_STOP= 1 ");
    EXPECT_EQ(l.at(at("PR_FONTBOLD")), "PR_FONTBOLD= 0");
    EXPECT_EQ(l.at(at("PR_FONTSIZE")), "PR_FONTSIZE= 9,5 ");
    EXPECT_EQ(l.at(at("AT_FONTSIZE")), "AT_FONTSIZE=10,25");
    EXPECT_EQ(l.at(at("ME_ETA")), "ME_ETA= 312,5 ");
    EXPECT_EQ(l.at(at("SCR_TIME")), "SCR_TIME=-30");
    EXPECT_EQ(l.at(at("SAL_MESA")), "SAL_MESA=1"); // inverse flag: off
    EXPECT_EQ(l.at(at("P_LDIN")), "P_LDIN=0");
    // The amount is written with four decimals and a comma even when it is zero.
    EXPECT_EQ(l.at(at("IMP_AUTO_V06")), "IMP_AUTO_V06=0,0000");
    EXPECT_EQ(l.at(at("IMP_AUTO_06")), "IMP_AUTO_06=1");
    EXPECT_EQ(l.at(at("COR_3")), "COR_3=-2147480000");
    // Getter rules reach the file.
    EXPECT_EQ(l.at(at("PR_COL")), "PR_COL= 4 ");
    // Only font 0 was given a name, so this one falls back to the font reported by the services.
    EXPECT_EQ(l.at(at("ME_FONT")), "ME_FONT=Ecra Sans");
    EXPECT_EQ(l.at(at("PR_FONT")), "PR_FONT=Mono");
    EXPECT_EQ(l.at(at("ME_BORDER")), "ME_BORDER=2,75");
    EXPECT_EQ(l.at(at("AT_BORDER")), "AT_BORDER=4");
    EXPECT_FALSE(l.contains("CARGA=", Qt::CaseInsensitive));
}

TEST_F(PostoFicheiro, NewObjectWritesAndReadsBackTheSameSettings)
{
    ASSERT_TRUE(p.EscreveDadosCFG());
    // No quick entries here, hence the fixed lines alone.
    EXPECT_EQ(p.LinhasCFG().size(), 367);
    clsPostoVenda q;
    q.setPasta(dir.path());
    ASSERT_TRUE(q.ReadFileCFG());
    EXPECT_EQ(q.LinhasCFG(), p.LinhasCFG());
    // The fallback font was written out by name, so after reading it is a stored value like the
    // others.
    EXPECT_EQ(q.LetraNome(0), "Ecra Sans");
    EXPECT_EQ(q.ProdutoLinhas(), 4);
}

TEST_F(PostoFicheiro, MalformedFileReadsWithDefaultsAndRulesNeverACrash)
{
    // Reading resets most settings, but this member and the document description must come through
    // it.
    p.setModeloFecho("FECHO-ANTES"); // kept: no key in the file below
    p.setTipoDocDescricao(0, "kept description");
    const QByteArray texto =
        "# a comment line\r\n"
        "UNKNOWN=1\r\n"
        "sem igual\r\n"
        "\r\n"
        "preco= 2 \r\n"            // named keys in any case
        "PRECO=5\r\n"              // the last occurrence wins
        "cor_5=1\r\n"              // family prefixes in exact case only
        "COR_07=77\r\n"            // a leading zero does no harm
        "COR_0=1\r\n"              // colour 0 has no key
        "COR_71=1\r\n"
        "COR_=9\r\n"               // no index: element 0, which colours do not take
        "BTD_=9\r\n"               // ... but the other families do
        "BTB_8=1\r\n"
        "E3D_5=7\r\n"
        "EBV_1 =44\r\n"            // blanks after a family index are skipped
        " ENTIDADE=X\r\n"          // a blank before a named key makes it unknown
        "ARMAZEM =X\r\n"           // so does one before the "="
        "ARMAZEM= A 1 \r\n"
        "INTERNA= ref=2 \r\n"      // the value is everything after the first "="
        "PR_LIN=40000\r\n"         // out of range: error window, line skipped
        "ME_LIN=6\r\n"
        "IMP_AUTO_06=0\r\n"
        "IMP_AUTO_V06=12,5\r\n"
        "PR_FONTSIZE=11,5\r\n"     // comma numbers
        "EXPEDICAO=Porto\r\n"
        "CARGA=Lisboa\r\n"         // same setting, later line wins
        "AT_COR_FUNDO=16\r\n"
        "AT_COR_SEL=18\r\n"
        "COR_18=-2147483633\r\n"
        "MODELO3=ignored\r\n"
        "LI_RPD= 1 \r\n"
        "li_rpd=2\r\n"
        "COR_99999=1\r\n"          // index beyond the 16-bit range: error window
        "RE_ID=99999\r\n";
    // Bad lines do not make the read fail: the result is still a success, and its value lists the
    // lines that were skipped.
    const auto lido = lerTexto(texto);
    ASSERT_TRUE(lido);
    EXPECT_EQ(p.TipoPreco(), 5);
    EXPECT_EQ(p.CorTouch(5), clsPostoVenda::CorTouchPadrao(5));
    // The index is read as a number, so "07" means colour 7.
    EXPECT_EQ(p.CorTouch(7), 77);
    EXPECT_EQ(p.CorTouch(0), 0);
    // COR_71 is dropped, not folded back onto the last colour.
    EXPECT_EQ(p.CorTouch(70), clsPostoVenda::CorTouchPadrao(70));
    // An empty index counts as 0, which is a valid button, so BTD_=9 lands there.
    EXPECT_EQ(p.BT_Depth(0), 9);
    EXPECT_EQ(p.EspacoVert(1), 44.0f);
    EXPECT_EQ(p.EntidadeCodigo(), "");
    // Outer blanks are removed and inner ones kept, " A 1 " giving "A 1"; the internal reference
    // below keeps them all.
    EXPECT_EQ(p.ArmazemCodigo(), "A 1");
    EXPECT_EQ(p.RefInterna(), " ref=2 ");
    EXPECT_EQ(p.ProdutoLinhas(), 4); // unchanged by the bad line
    EXPECT_EQ(p.MesaLinhas(), 6);    // later lines still applied
    // The file says 0 and 12,5 for this pair, yet the answers stay true and zero: these two
    // settings do not follow the file.
    EXPECT_TRUE(p.ImpressaoAuto());
    EXPECT_EQ(p.ImpressaoAutoValor(), Currency(0));
    EXPECT_EQ(p.LetraSize(0), 11.5f);
    EXPECT_EQ(p.Expedicao(), "Lisboa");
    EXPECT_EQ(p.CorTouch(16), 16);
    // The decimal -2147483633 in the file is this same bit pattern, so the sign has to survive the
    // reading.
    EXPECT_EQ(p.CorTouch(18), int32_t(0x8000000F));
    EXPECT_EQ(p.RapidosConta(), 2);
    // Entries count from 1, come in file order and lose their outer blanks.
    EXPECT_EQ(p.RapidosLista(1), "1");
    EXPECT_EQ(p.RapidosLista(2), "2");
    EXPECT_EQ(p.ReciboID(), 99999);
    EXPECT_EQ(p.ModeloFecho(), "FECHO-ANTES");
    EXPECT_EQ(p.TipoDocDescricao(0), "kept description");
    EXPECT_EQ(p.ReciboModelo(), "DOSCCREC1");
    // The first bad line named, then how many more and the last; nothing shown from here.
    ASSERT_EQ(lido->size(), 2);
    // Number 6 is the overflow error: 40000 does not fit a 16-bit integer, whose limit is 32767.
    EXPECT_EQ(lido->at(0).numero, 6);
    // Lines are counted from 1 with comments, blank lines and unknown keys included, so the number
    // matches what an editor shows.
    EXPECT_EQ(lido->at(0).texto, QStringLiteral("Overflow (CFGPOSTO.txt, linha 20: PR_LIN)")) << lido->at(0).texto.toStdString();
    // However many lines are bad, the later ones are summed up in one message. Two are bad here,
    // so it reports 1 more and names COR_99999 as the last.
    EXPECT_TRUE(lido->at(1).texto.startsWith(QStringLiteral("Mais 1 linha(s) inválida(s) em CFGPOSTO.txt; a última: "))) << lido->at(1).texto.toStdString();
    EXPECT_TRUE(lido->at(1).texto.contains(QStringLiteral("COR_99999"))) << lido->at(1).texto.toStdString();
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

TEST_F(PostoFicheiro, LineFeedAndLoneCarriageReturnEndLines)
{
    // Three kinds of line end are mixed in one file; the lone carriage return must end the
    // ENTIDADE line, or LI_RPD would become part of its value.
    ASSERT_TRUE(lerTexto("PRECO=2\nENTIDADE=C1\rLI_RPD=a\r\nTX_GRP=g\n"));
    EXPECT_EQ(p.TipoPreco(), 2);
    EXPECT_EQ(p.EntidadeCodigo(), "C1");
    EXPECT_EQ(p.RapidosLista(1), "a");
    EXPECT_EQ(p.TextoGrupo(), "g");
}

TEST_F(PostoFicheiro, FlagAndInverseFlagReadForms)
{
    struct Caso {
        const char* valor;
        bool flag;
        bool inversa;
    };
    // The flag is on only for the number 1 and the inverse flag only for 0, so 2 and -1 give false
    // for both. Empty text and words count as 0. In "1,9" the comma ends the number and leaves 1,
    // unlike the measures, where "2,5" is two and a half.
    const Caso casos[] = {{"1", true, false},   {" 1 ", true, false}, {"1.0", true, false}, {"-1", false, false},
                          {"2", false, false},  {"", false, true},    {"sim", false, true}, {"0", false, true},
                          {"1,9", true, false}, {"\t1", true, false}};
    for (const Caso& c : casos) {
        const QByteArray t = QByteArray("DESENHO=") + c.valor + "\r\nSAL_MESA=" + c.valor + "\r\n";
        // The read starts from a reset, so a case does not inherit the flags of the one before.
        ASSERT_TRUE(lerTexto(t));
        EXPECT_EQ(p.DesenhoMesas(), c.flag) << "value '" << c.valor << "'";
        EXPECT_EQ(p.SaltaParaMesas(), c.inversa) << "value '" << c.valor << "'";
    }
}

TEST_F(PostoFicheiro, NumbersRoundHalfToEvenAndKeepTheirFraction)
{
    // Whole-number settings round a half to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5
    // gives 0. Measures keep the fraction, with either a point or a comma. The last value is one
    // more than a 32-bit integer can hold.
    const auto lido = lerTexto("PRECO=2.5\r\nTMSG=3.5\r\nVE_NUM=-0.5\r\nME_ETL=1.75\r\nLG_ATALHOS=2,5\r\nRE_ID=2147483648\r\n");
    ASSERT_TRUE(lido);
    EXPECT_EQ(p.TipoPreco(), 2);
    EXPECT_EQ(p.TimeMsg(), 4);
    EXPECT_EQ(p.VisorExternoNum(), 0);
    EXPECT_EQ(p.MesaValorLargura(), 1.75f);
    EXPECT_EQ(p.AtalhoLargura(), 2.5f);
    EXPECT_EQ(p.ReciboID(), 0); // out of the 32-bit range: skipped
    ASSERT_EQ(lido->size(), 1);
    EXPECT_TRUE(lido->at(0).texto.contains(QStringLiteral("RE_ID"))) << lido->at(0).texto.toStdString();
}

TEST_F(PostoFicheiro, EmptyFileGivesTheDefaultsAndKeepsTheKeptMembers)
{
    // Never opened; only its address is compared after the read.
    db::Connection cn;
    p.setAdoCn(&cn);
    p.setIndiceConfig(3);
    p.setNomeConfig("BAR");
    p.setReciboModelo("OUTRO");
    p.setModeloFecho("FECHO");
    p.setTipoPreco(7);
    p.setOperacional(true);
    p.setCorTouch(31, 1);
    // These two slots are treated differently by the reset: slot 0 goes back to 0 while slot 11
    // keeps its 6.
    p.setTipoDocID(0, 5);
    p.setTipoDocID(11, 6);
    p.setPagamentoID(2, 8);
    p.RapidosAdd("x");
    // The index is written with two digits in the file name, so 3 gives CFGPOSTO03.
    escreverBytes(dir.filePath("CFGPOSTO03.txt"), "");
    ASSERT_TRUE(p.ReadFileCFG());
    EXPECT_EQ(p.AdoCn(), &cn);
    EXPECT_EQ(p.IndiceConfig(), 3);
    EXPECT_EQ(p.FileCfg(), "CFGPOSTO03");
    EXPECT_EQ(p.NomeConfig(), "BAR");
    // The two templates part ways here: the receipt one returns to its default, while the closing
    // one keeps what was set.
    EXPECT_EQ(p.ReciboModelo(), "DOSCCREC1");
    EXPECT_EQ(p.ModeloFecho(), "FECHO");
    EXPECT_EQ(p.TipoPreco(), -1);
    EXPECT_FALSE(p.Operacional());
    EXPECT_EQ(p.CorTouch(31), 12957357);
    EXPECT_EQ(p.TipoDocID(0), 0);
    EXPECT_EQ(p.TipoDocID(11), 6);
    EXPECT_EQ(p.PagamentoID(2), 8);
    EXPECT_EQ(p.RapidosConta(), 0);
    EXPECT_TRUE(p.ImpressaoAuto());
}

TEST_F(PostoFicheiro, MissingFileKeepsIndexAndName)
{
    p.setIndiceConfig(4);
    p.setNomeConfig("ESPLANADA");
    p.setTipoPreco(3);
    // The reset comes before the failure is known, so after a failed read the earlier settings are
    // gone, apart from the kept members. A caller must not go on as if they were still loaded.
    const auto lido = p.ReadFileCFG();
    ASSERT_FALSE(lido);
    EXPECT_EQ(lido.resultado().tipo(), platform::Falha::Motor);
    EXPECT_EQ(lido.resultado().texto(), QStringLiteral("FALHA AO LER FICHEIRO DE CONFIGURAÇÕES."));
    // The technical reason is kept apart from the text meant for the user.
    EXPECT_EQ(lido.resultado().textoMotor(), "File not found");
    EXPECT_EQ(p.IndiceConfig(), 4);
    EXPECT_EQ(p.NomeConfig(), "ESPLANADA");
    EXPECT_EQ(p.TipoPreco(), -1); // the reset ran
}

TEST_F(PostoFicheiro, FileNameMatchedWithoutCase)
{
    p.setIndiceConfig(2);
    // On a file system that tells upper from lower case, opening the usual name directly would
    // miss this file.
    escreverBytes(dir.filePath("cfgposto02.TXT"), "PRECO=4\r\n");
    ASSERT_TRUE(p.ReadFileCFG());
    EXPECT_EQ(p.TipoPreco(), 4);
    // Written back to the same file, not beside it.
    ASSERT_TRUE(p.EscreveDadosCFG());
    // The listing must hold this one name, so a leftover temporary file would fail the test too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"cfgposto02.TXT"}));
}

TEST_F(PostoFicheiro, WriteFailureReportsAndChangesNothing)
{
    // The folder does not exist, and the failure appears only when the file is written, not when
    // the folder is set.
    p.setPasta(dir.filePath("no/such/folder"));
    p.setTipoPreco(2);
    const platform::Resultado escrito = p.EscreveDadosCFG();
    ASSERT_FALSE(escrito);
    EXPECT_EQ(escrito.tipo(), platform::Falha::Motor);
    EXPECT_EQ(escrito.texto(), QStringLiteral("Configurações mal definidas."));
    EXPECT_FALSE(escrito.textoMotor().isEmpty()) << "the reason kept for the log";
    EXPECT_EQ(p.TipoPreco(), 2);
}

// One key set in the file as it is: every other line, unknown ones and the code page's bytes
// included, kept byte for byte; the line end the file's own.
TEST_F(PostoFicheiro, OneKeySetInPlaceKeepsEveryOtherLine)
{
    // Whole files before and after the call. The key matches in any case but only up to its "=",
    // so SERIES is a different key. The first occurrence is replaced and a later one removed; a
    // missing key goes at the end, after closing an unfinished last line. A file with no line end
    // yet gets CR LF. The lone byte E9 is not valid UTF-8, so decoding and encoding the file that
    // way would damage it.
    const struct {
        const char* caso;
        QByteArray antes, depois;
    } casos[] = {
        {"added at the end", "PRECO=4\r\nXPTO=caf\xe9\r\n", "PRECO=4\r\nXPTO=caf\xe9\r\nSERIE=B\r\n"},
        {"replaced where it is", "PRECO=4\r\nSERIE=A\r\nXPTO=1\r\n", "PRECO=4\r\nSERIE=B\r\nXPTO=1\r\n"},
        {"key without case, a later one removed", "serie=A\r\nPRECO=4\r\nSERIE=C\r\n", "SERIE=B\r\nPRECO=4\r\n"},
        {"last line without its end", "PRECO=4\r\nXPTO=1", "PRECO=4\r\nXPTO=1\r\nSERIE=B\r\n"},
        {"LF only", "PRECO=4\nXPTO=1\n", "PRECO=4\nXPTO=1\nSERIE=B\n"},
        {"a key that only starts so", "SERIES=X\r\n", "SERIES=X\r\nSERIE=B\r\n"},
        {"empty file", "", "SERIE=B\r\n"},
    };
    for (const auto& c : casos) {
        escreverBytes(dir.filePath("CFGPOSTO.txt"), c.antes);
        const platform::Resultado escrita = p.EscreveChaveCFG("SERIE", "B");
        EXPECT_TRUE(escrita) << c.caso << ": " << escrita.paraRegisto().toStdString();
        EXPECT_EQ(lerBytes(dir.filePath("CFGPOSTO.txt")), c.depois) << c.caso;
    }
    // Reads the file left by the last case, which holds nothing but the new key.
    ASSERT_TRUE(p.ReadFileCFG());
    EXPECT_EQ(p.SeriePropria(), "B");

    // No file to set it in: none is made.
    QFile::remove(dir.filePath("CFGPOSTO.txt"));
    const platform::Resultado escrita = p.EscreveChaveCFG("SERIE", "B");
    EXPECT_FALSE(escrita);
    EXPECT_EQ(escrita.texto(), QStringLiteral("FALHA AO LER FICHEIRO DE CONFIGURAÇÕES.")) << escrita.paraRegisto().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("CFGPOSTO.txt")));
}

} // namespace

namespace {

TEST(PostoDemo, WritesACompleteSettingsFileIntoTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(dir.path()));
    const QByteArray b = lerBytes(dir.filePath("CFGPOSTO.txt"));
    // A complete file without quick entries, which is why the count is the bare 367.
    EXPECT_EQ(b.count("\r\n"), 367);

    clsPostoVenda p;
    p.setPasta(dir.path());
    // The demo file goes through the ordinary reader, so a key it misspelt would show as a default
    // below.
    ASSERT_TRUE(p.ReadFileCFG());
    EXPECT_EQ(p.TipoDocCodigo(0), "FS");
    EXPECT_EQ(p.TipoDocCodigo(11), "CM");
    EXPECT_EQ(p.TipoDocImprimir(0), "TALAO80");
    EXPECT_EQ(p.ImprimirSenha(), "DOSCOZINHA");
    EXPECT_EQ(p.CaixaCodigo(), "CX1");
    EXPECT_EQ(p.PagamentoCod(5), "VAL");
    EXPECT_EQ(p.CmpCaixaCodigo(), "CMP");
    // A new sale point has -1 here, so the 0 must come from the file.
    EXPECT_EQ(p.TipoPreco(), 0);
    EXPECT_EQ(p.LetraNome(1), "DejaVu Sans");
    EXPECT_EQ(p.CorTouch(31), 12957357);
    // The menu's reports: the till summary and the session's sales.
    EXPECT_EQ(p.RelNome(1), "LRESUMOCX");
    EXPECT_EQ(p.RelNome(2), "LVENDAS");
    EXPECT_EQ(p.RelMenu(2), "Vendas da Sessão");
    // The receipts key with the demo's receipt template, on the ticket printer.
    EXPECT_TRUE(p.ReciboBotao());
    // Differs from the default DOSCCREC1, so this also shows that the receipt template is read
    // from the file.
    EXPECT_EQ(p.ReciboModelo(), "DOSCCREC");
    EXPECT_EQ(p.ReciboImpressora(), "TALAO80");

    // A missing folder is reported as a failure to the caller.
    EXPECT_FALSE(PostoDemo::EscreverConfiguracaoDemo(dir.filePath("missing/folder")));
}

} // namespace
