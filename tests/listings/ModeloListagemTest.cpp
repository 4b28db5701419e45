// The listing-definition model: the layout grid's stored string, the object and section views
// over its fixed-width texts, and the header with its enciphered script and options.
#include "listings/model/Cls2004ListaObjecto.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/cls2004ListaObjSeccao.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/VbError.h"
#include "support/DbTest.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Tests the listing definition in memory and through the Listagens table. grelhaCom() builds a
// grid of paired columns E1, E2 and styles F1, F2 and so on, which the object and section views
// select by number to read and write fixed positions inside the column texts. cls2004ListaProp
// saves its header and enciphered script into the texts of the same grid, and the grid goes to one
// layout string and back. Saving must come before LayoutTexto(), and CarregaLayout() before
// LoadDadosListagem(); CarregaDefinicaoListagem() covers both loads and says why a definition is
// unusable.
GrelhaListagem grelhaCom(int colunas)
{
    GrelhaListagem g;
    for (int n = 1; n <= colunas; ++n) {
        g.AddColuna(QStringLiteral("E%1").arg(n));
        g.AddEstilo(QStringLiteral("F%1").arg(n));
    }
    return g;
}

} // namespace

TEST(GrelhaListagem, EveryCarrierSurvivesTheLayoutString)
{
    // Twelve columns make the order check at the end meaningful: sorted as text the keys would run
    // E1, E10, E11, E12, E2 and put E12 at index 3, while the order of adding keeps it at 11.
    GrelhaListagem g = grelhaCom(12);
    // The layout string separates records by line and fields by tab, with the backslash as escape,
    // so these three characters must come back unchanged. The outer blanks of the values below
    // must survive too.
    g.TextosA = {QStringLiteral("a1"), QStringLiteral("a\t2"), QStringLiteral("linha\ncom \\ barra")};
    g.TextosB = {QString(583, u' '), QStringLiteral("Título"), QStringLiteral("x")};
    g.TextoAlerta = QStringLiteral("SELECT 1");
    ColunaGrelhaListagem& c = *g.Coluna(QStringLiteral("E12"));
    c = {QStringLiteral("E12"), QStringLiteral("Cap\r"), QStringLiteral(" Campo "), 120, false, QStringLiteral("#,##0.00"), 2, 1, true,
         QStringLiteral("5"), QStringLiteral("0000000"), QStringLiteral("nomeGROW"), QStringLiteral("3"), QStringLiteral("   1"), QStringLiteral("$NL")};
    EstiloGrelhaListagem& e = *g.Estilo(QStringLiteral("F12"));
    e.BackColor = 0x00C0FFEE;
    e.ForeColor = 255;
    e.FontBold = e.FontStrikethru = true;
    e.FontSize = 9.75;
    e.FontName = QStringLiteral("DejaVu Serif");
    e.FontCharset = 2;
    // The explicit length keeps the zero byte: 89, P, N, G, 0 and 1 make six bytes, while the
    // constructor without it would stop after four.
    e.Picture = QByteArray("\x89PNG\0\x01", 6);
    g.AddEstilo(QStringLiteral("LOGO"))->Picture = QByteArray("logo");

    GrelhaListagem lida;
    QString erro;
    {
        const platform::Resultado r = lida.CarregaLayout(g.LayoutTexto());
        ASSERT_TRUE(r) << r.texto().toStdString();
    }
    EXPECT_EQ(lida, g);
    EXPECT_EQ(lida.NumeroColunas(), 12);
    EXPECT_EQ(lida.ColunaIndice(11).Key, "E12") << "columns keep their order";
}

TEST(GrelhaListagem, DamagedOrForeignTextIsRefusedAndLosesNothing)
{
    GrelhaListagem g = grelhaCom(3);
    const GrelhaListagem antes = g;
    // The cases are an empty text, one without the marker line, a width that is no number, a
    // repeated key, an unknown record letter and an unknown escape. A repeated key shows up after
    // a good column was read, so the grid may change only once the whole text is accepted.
    for (const char* t : {"", "SELECT * FROM x", "KRAVELO-LISTAGEM 1\nC\tE1\tWidth=abc", "KRAVELO-LISTAGEM 1\nC\tE1\nC\tE1",
                          "KRAVELO-LISTAGEM 1\nZ\tE1", "KRAVELO-LISTAGEM 1\nC\tE1\tCaption=a\\q"}) {
        SCOPED_TRACE(t);
        const platform::Resultado r = g.CarregaLayout(QString::fromUtf8(t));
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_FALSE(r.texto().isEmpty());
        EXPECT_EQ(g, antes);
    }
}

// Keys are found with case ignored, a key given twice in any case is refused, and a text of
// more records than the limit is refused whole, the grid left as it was.
TEST(GrelhaListagem, KeysIgnoreCaseAndTheRecordLimitIsKept)
{
    GrelhaListagem g = grelhaCom(2);
    // Comparing addresses shows that the lookup gives the grid's own column and not a copy, so a
    // write through the pointer reaches the grid.
    EXPECT_EQ(g.Coluna(QStringLiteral("e2")), &g.ColunaIndice(1));
    EXPECT_NE(g.Estilo(QStringLiteral("f1")), nullptr);
    // A refused key adds nothing, so the next column lands at index 2.
    EXPECT_EQ(g.AddColuna(QStringLiteral("e1")), nullptr);
    EXPECT_NE(g.AddColuna(QStringLiteral("Área")), nullptr);
    EXPECT_EQ(g.Coluna(QStringLiteral("ÁREA")), &g.ColunaIndice(2));
    const platform::Resultado repetida = g.CarregaLayout(QStringLiteral("KRAVELO-LISTAGEM 1\nC\tObj\nC\tOBJ\n"));
    EXPECT_TRUE(repetida.texto().contains(QStringLiteral("chave repetida OBJ"))) << repetida.texto().toStdString();

    const auto texto = [](int colunas) {
        QString t = QStringLiteral("KRAVELO-LISTAGEM 1\n");
        for (int n = 1; n <= colunas; ++n) t += QStringLiteral("C\tO%1\tWidth=%1\n").arg(n);
        return t;
    };
    GrelhaListagem cheia;
    {
        const platform::Resultado r = cheia.CarregaLayout(texto(GrelhaListagem::MaximoRegistos));
        ASSERT_TRUE(r) << r.texto().toStdString();
    }
    EXPECT_EQ(cheia.Coluna(QStringLiteral("o10000"))->Width, 10000);
    const GrelhaListagem antes = g;
    // This text has 10001 records, one over the limit; exactly 10000 were accepted above.
    const platform::Resultado demais = g.CarregaLayout(texto(GrelhaListagem::MaximoRegistos + 1));
    EXPECT_EQ(demais.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(demais.texto(), QStringLiteral("A definição da listagem tem mais de 10000 colunas e estilos: não é possível carregá-la."));
    EXPECT_EQ(g, antes);
}

TEST(ListaObjecto, ElementsAndDimensionText)
{
    GrelhaListagem g = grelhaCom(11);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    EXPECT_FALSE(o.SetColumn(12)) << "eleven columns hold no object";
    EXPECT_THROW(o.Topo(), platform::VbError) << "no element selected";
    ASSERT_TRUE(o.AddColumn(12));
    ASSERT_TRUE(o.SetColumn(7)) << "E7 and F7, no leading zeros";
    ASSERT_TRUE(o.SetColumn(12));
    ColunaGrelhaListagem& c = *g.Coluna(QStringLiteral("E12"));
    o.setTopo(0);
    EXPECT_EQ(c.PrefixoGrupo, QString(80, u' '));
    // PrefixoGrupo is 80 characters long and the width takes the 20 from position 40, rounded and
    // aligned right: 1234.6 becomes 1235 after 40 + 16 blanks, with 20 more behind it. Reading
    // gives the rounded value.
    o.setLargura(1234.6f);
    EXPECT_EQ(c.PrefixoGrupo, QString(40, u' ') + QString(16, u' ') + QStringLiteral("1235") + QString(20, u' '));
    EXPECT_FLOAT_EQ(o.Largura(), 1235);
    // A text longer than 80 is cut back to 80 by the next write, and a negative height keeps its
    // sign.
    c.PrefixoGrupo = QString(85, u'9');
    o.setAltura(-30);
    EXPECT_EQ(c.PrefixoGrupo.size(), 80);
    EXPECT_FLOAT_EQ(o.Altura(), -30);
    g.AddColuna(QStringLiteral("E13"));
    // The selection moves to 13 although SetColumn returns false, and the column's own text can
    // still be written. A caller has to look at the result before using what needs the style.
    EXPECT_FALSE(o.SetColumn(13)) << "a column without its style";
    EXPECT_EQ(o.Elemento(), 13);
    EXPECT_NO_THROW(o.setTexto(QStringLiteral("ok")));
    EXPECT_EQ(g.Coluna(QStringLiteral("E13"))->Caption, "ok");
}

TEST(ListaObjecto, FlagTextFieldsAsStored)
{
    GrelhaListagem g = grelhaCom(12);
    Cls2004ListaObjecto o;
    o.setGrelha(&g);
    ASSERT_TRUE(o.SetColumn(12));
    ColunaGrelhaListagem& c = *g.Coluna(QStringLiteral("E12"));
    EXPECT_FALSE(o.TemImagem() || o.Linha() || o.CodBarras() || o.QrCode());
    EXPECT_EQ(o.Visivel() + o.Rotacao() + o.TotaisTipo() + o.SaltoPagina(), 0);
    EXPECT_EQ(o.DimX(), 0.f);
    // A flag beyond the end of the text reads as not set: with one character stored, the flag at
    // position 0 is on and TemImagem is off.
    c.TextoFlags = QStringLiteral("1");
    EXPECT_TRUE(o.AjustaImagem());
    EXPECT_FALSE(o.TemImagem());
    c.TextoFlags.clear();
    // Values that do not fit are stored changed, not refused: 2 for SaltoPagina ends as 0 at
    // position 46, and 12 for ErrorCorrectionLevel ends as 1 at position 48.
    o.setSaltoPagina(2);
    EXPECT_EQ(c.TextoFlags.mid(46, 1), "0");
    o.setErrorCorrectionLevel(12);
    EXPECT_EQ(c.TextoFlags.mid(48, 1), "1");
    o.setVisivel(7);
    o.setRotacao(90);
    o.setTotaisFuncao(2);
    o.setBarType(8);
    o.setQrCode(true);
    EXPECT_EQ(c.TextoFlags.size(), 50);
    EXPECT_EQ(c.TextoFlags.mid(3, 7), "0070090");
    EXPECT_EQ(o.Visivel(), 7);
    EXPECT_EQ(o.Rotacao(), 90);
    EXPECT_EQ(o.TotaisFuncao(), 2);
    EXPECT_EQ(o.BarType(), 8);
    EXPECT_TRUE(o.QrCode());
    for (const char* dim : {"0,025", "0.025"}) {
        c.TextoFlags = QString(25, u' ') + QString::fromLatin1(dim);
        EXPECT_FLOAT_EQ(o.DimX(), 0.025f) << dim;
    }
    // DimX reads a comma or a point but writes the system's decimal mark, so the expected text is
    // built with QLocale::system(): 0,015 or 0.015, padded to the 10 characters from position 25.
    o.setDimX(0.015f);
    EXPECT_EQ(c.TextoFlags.mid(25, 10), QLocale::system().toString(0.015, 'f', 3).leftJustified(10));
    o.setCampoNome(QStringLiteral("  Valor "));
    EXPECT_EQ(o.CampoNome(), "Valor");
    o.setSeccao(10);
    EXPECT_EQ(o.Seccao(), 10);
    c.TextoSeccao.clear();
    EXPECT_EQ(o.Seccao(), 0);
}

TEST(ListaObjSeccao, SectionFlagsMarginsAndHeights)
{
    GrelhaListagem g = grelhaCom(11);
    cls2004ListaObjSeccao s;
    s.setGrelha(&g);
    EXPECT_EQ(s.Altura(), 0.f) << "a section's dimension reads 0 without a selection";
    EXPECT_THROW(s.Visivel(), platform::VbError);
    ASSERT_TRUE(s.SetColumn(2));
    ColunaGrelhaListagem& c = *g.Coluna(QStringLiteral("E2"));
    EXPECT_EQ(s.SaltoPagina() + s.NumColunas(), 0);
    EXPECT_FALSE(s.Colunas());
    // The number of columns takes four digits from position 8, so 2 is stored as eight blanks and
    // 0002. The next case writes 0003 by hand, which checks the reader apart from the writer.
    s.setNumColunas(2);
    EXPECT_EQ(c.TextoFlags, QString(8, u' ') + QStringLiteral("0002"));
    c.TextoFlags = QString(8, u' ') + QStringLiteral("0003");
    EXPECT_EQ(s.NumColunas(), 3);
    s.setRepetir(3);
    s.setSeguidos(true);
    EXPECT_EQ(s.Repetir(), 3);
    EXPECT_TRUE(s.Seguidos());
    EXPECT_EQ(s.NumColunas(), 3);
    s.setInferior(567);
    EXPECT_FLOAT_EQ(s.Inferior(), 567);
    for (const char* t : {"567,5", "567.5"}) {
        // The bottom margin is kept as text in Caption, and both decimal marks read as 567.5.
        c.Caption = QString::fromLatin1(t);
        EXPECT_FLOAT_EQ(s.Inferior(), 567.5f) << t;
    }
    s.setOrientacao(1);
    EXPECT_EQ(s.Orientacao(), 1);
    s.setEsquerda(720);
    EXPECT_FLOAT_EQ(s.Esquerda(), 720);
    EXPECT_FLOAT_EQ(s.Topo(), 0);
}

TEST(ListaProp, CurrentHeaderRoundTrip)
{
    cls2004ListaProp p;
    p.Numero = 7001;
    // Header fields have fixed widths and longer values are cut: the title comes back as its first
    // 50 characters without outer blanks, and the password segredo123 as segredo1, its first 8.
    p.Titulo = QStringLiteral("Vendas por dia com um título bem comprido que passa dos cinquenta");
    p.Observacoes = QStringLiteral("IVA por taxa");
    p.Referente = QStringLiteral("REF-ABC");
    p.SubGrupo = QStringLiteral("Vendas");
    p.menu = 26;
    p.NomeMenu = QStringLiteral("Vendas por dia");
    p.DATA = QDate(2026, 3, 15);
    p.Versao = QStringLiteral("1.2");
    p.Senha = QStringLiteral("segredo123");
    p.AutoVer = 1;
    p.UsaQRCode = true;
    p.Mensagem = QStringLiteral("   alerta");
    p.AutorCopyright = QString();
    p.AutorNome = QStringLiteral("Gerência");
    p.TemLogotipo = true;
    p.EditaSQL = false;
    p.cmdSQL = QStringLiteral("   SELECT 'ç' AS a FROM Produto");
    GrelhaListagem g;
    p.SaveDadosListagem(g, QStringLiteral("listagens"));
    EXPECT_EQ(g.TextosB[0].size(), 583);
    // The question mark at position 206 tells the current header from the older one;
    // LoadDadosListagem converts a header that lacks it.
    EXPECT_EQ(g.TextosB[0][206], u'?');
    EXPECT_NE(g.TextosA[2], p.cmdSQL) << "the script is stored enciphered";

    GrelhaListagem g2;
    ASSERT_TRUE(g2.CarregaLayout(g.LayoutTexto()));
    cls2004ListaProp l;
    ASSERT_TRUE(l.LoadDadosListagem(g2));
    EXPECT_FALSE(l.OldVersao);
    EXPECT_EQ(l.Numero, 7001);
    EXPECT_EQ(l.Titulo, p.Titulo.left(50).trimmed());
    EXPECT_EQ(l.Observacoes, "IVA por taxa");
    EXPECT_EQ(l.Referente, "REF-ABC");
    EXPECT_EQ(l.SubGrupo, "Vendas");
    EXPECT_EQ(l.menu, 26);
    EXPECT_EQ(l.NomeMenu, "Vendas por dia");
    EXPECT_EQ(l.DATA, QDate(2026, 3, 15));
    EXPECT_EQ(l.Versao, "1.2");
    EXPECT_EQ(l.Senha, "segredo1");
    EXPECT_EQ(l.AutoVer, 1);
    EXPECT_TRUE(l.UsaQRCode);
    EXPECT_EQ(l.Mensagem, "alerta");
    EXPECT_EQ(l.AutorCopyright, "");
    EXPECT_EQ(l.AutorNome, QStringLiteral("Gerência"));
    EXPECT_TRUE(l.TemLogotipo);
    EXPECT_FALSE(l.EditaSQL);
    EXPECT_EQ(l.Tabela(), "LISTAGENS");
    EXPECT_EQ(l.cmdSQL, QStringLiteral("SELECT 'ç' AS a FROM Produto")) << "without its leading blanks";
    EXPECT_FALSE(l.ScriptIlegivel());
}

TEST(ListaProp, ScriptKeyFollowsDateAndPassword)
{
    cls2004ListaProp p;
    p.Numero = 3;
    // With no password set, the script's key follows this date, which stands as text at position
    // 402 of the header.
    p.DATA = QDate(2025, 1, 2);
    p.cmdSQL = QStringLiteral("SELECT 1");
    GrelhaListagem g;
    p.SaveDadosListagem(g);
    // Changing the date (no password) without enciphering again loses the script, and says so.
    g.TextosB[0].replace(402, 10, QStringLiteral("2025-01-03"));
    cls2004ListaProp l;
    l.LoadDadosListagem(g);
    EXPECT_TRUE(l.cmdSQL.isEmpty());
    EXPECT_TRUE(l.ScriptIlegivel());
    // A damaged stored script reads empty too.
    p.SaveDadosListagem(g);
    // Saving again restored the header's date, so this one character is the sole difference.
    // Putting B for A, and A for anything else, makes sure that it really changes.
    g.TextosA[2][5] = g.TextosA[2][5] == u'A' ? u'B' : u'A';
    l.LoadDadosListagem(g);
    EXPECT_TRUE(l.cmdSQL.isEmpty());
    EXPECT_TRUE(l.ScriptIlegivel());
}

// A password field that does not decipher is a damaged definition, in either header layout:
// never no password (the older layout would then take the stored script for one in clear).
TEST(ListaProp, PasswordThatDoesNotDecipherIsRefused)
{
    cls2004ListaProp p;
    p.Numero = 4;
    p.Senha = QStringLiteral("chave");
    p.cmdSQL = QStringLiteral("SELECT 1");
    GrelhaListagem g;
    p.SaveDadosListagem(g);
    // The password field takes the 50 characters from position 456. When it does not decipher, the
    // load must give up the script as well and not go on as if no password were set.
    g.TextosB[0].replace(456, 50, QString(50, u'z').leftJustified(50));
    cls2004ListaProp l;
    l.LoadDadosListagem(g);
    EXPECT_TRUE(l.ScriptIlegivel());
    EXPECT_TRUE(l.cmdSQL.isEmpty());

    GrelhaListagem antiga;
    // The older header has a blank at position 206 and is read by its own positions: the number at
    // 147, the password at 156, and the script in TextosA[0], where the current layout uses
    // TextosA[2].
    QString h = QString(300, u' ');
    h.replace(147, 9, QStringLiteral("000000004"));
    h.replace(156, 12, QStringLiteral("zzzzzzzzzzzz"));
    antiga.TextosB[0] = h;
    antiga.TextosA[0] = p.EncriptaSQL(QStringLiteral("SELECT 1"));
    cls2004ListaProp v;
    v.LoadDadosListagem(antiga);
    EXPECT_TRUE(v.OldVersao);
    EXPECT_TRUE(v.ScriptIlegivel());
    EXPECT_TRUE(v.cmdSQL.isEmpty()) << v.cmdSQL.toStdString();
    EXPECT_EQ(v.Senha, "");
}

TEST(ListaProp, FieldRulesOnRead)
{
    struct Caso {
        // Three rules for the date: 2000-05-01 is too early and reads as 2001-12-31, the day-first
        // form 15-03-2005 is accepted, and blanks read as today.
        const char* data;
        QDate esperada;
    } casos[] = {{"2000-05-01", QDate(2001, 12, 31)}, {"15-03-2005", QDate(2005, 3, 15)}, {"          ", QDate::currentDate()}};
    for (const Caso& k : casos) {
        GrelhaListagem g;
        QString h = QString(583, u' ');
        h[206] = u'?';
        h.replace(402, 10, QString::fromLatin1(k.data));
        h.replace(447, 9, QStringLiteral("000000000"));
        h[518] = u'2';
        g.TextosB[0] = h;
        cls2004ListaProp l;
        // The 5 must be overwritten, because nine zeros are a stored number 0. A header with no
        // number at all keeps the preset one, as the 42 in the next test shows.
        l.Numero = 5;
        l.LoadDadosListagem(g);
        EXPECT_EQ(l.DATA, k.esperada) << k.data;
        EXPECT_EQ(l.Numero, 0) << "nine zeros read 0";
        EXPECT_EQ(l.TipoUso(), 1);
        EXPECT_EQ(l.TipoListagem, 1);
        EXPECT_FALSE(l.Alerta);
        EXPECT_FALSE(l.UsaQRCode);
    }
}

TEST(ListaProp, OlderLayoutIsConverted)
{
    GrelhaListagem g;
    cls2004ListaProp l;
    l.Numero = 42;
    l.LoadDadosListagem(g);
    EXPECT_TRUE(l.OldVersao);
    EXPECT_EQ(l.Numero, 42);
    EXPECT_EQ(l.DATA, QDate::currentDate());
    EXPECT_TRUE(l.Titulo.isEmpty());
    EXPECT_EQ(g.TextosB[0].size(), 583);
    EXPECT_EQ(g.TextosB[0][206], u'?');
    EXPECT_EQ(g.TextosB[0][515], u'1');

    GrelhaListagem v;
    QString h = QString(206, u' ');
    h.replace(0, 7, QStringLiteral("REF-OLD"));
    h.replace(25, 5, QStringLiteral("SUBGR"));
    h.replace(102, 10, QStringLiteral("2010-06-30"));
    h.replace(147, 9, QStringLiteral("000000077"));
    v.TextosB[0] = h;
    v.TextosB[1] = QStringLiteral("N/D");
    v.TextosA[1] = QStringLiteral("Título antigo");
    v.TextosA[0] = QStringLiteral("SELECT 2");
    cls2004ListaProp o;
    o.LoadDadosListagem(v);
    EXPECT_EQ(o.Referente, "REF-OLD");
    EXPECT_EQ(o.SubGrupo, "SUBGR");
    EXPECT_EQ(o.Numero, 77);
    EXPECT_EQ(o.DATA, QDate(2010, 6, 30));
    EXPECT_EQ(o.Titulo, QStringLiteral("Título antigo"));
    EXPECT_EQ(o.cmdSQL, "SELECT 2");
    // The first load also rewrote v into the current layout. A second load by a new object must
    // therefore find the same script and number without converting again.
    cls2004ListaProp n;
    n.LoadDadosListagem(v);
    EXPECT_FALSE(n.OldVersao) << "the grid now holds the current layout";
    EXPECT_EQ(n.cmdSQL, "SELECT 2");
    EXPECT_EQ(n.Numero, 77);
}

class ModeloListagemDbTest : public kvtest::DbTest {};

// The layout string stored in and read back from the Listagens row, on both engines.
TEST_P(ModeloListagemDbTest, LayoutStringRoundTripsThroughTheTable)
{
    createCompanyDatabase();
    GrelhaListagem g = grelhaCom(12);
    cls2004ListaProp p;
    p.Numero = 9100;
    p.Titulo = QStringLiteral("Teste");
    p.cmdSQL = QStringLiteral("SELECT 'D''Ávila' AS Nome");
    p.SaveDadosListagem(g);
    // The row has to exist before the layout is written: GravarConfListagem does not insert one,
    // as the refusal for 9101 below shows.
    cn().Insert(QStringLiteral("Listagens"), {{QStringLiteral("NumListagem"), 9100}, {QStringLiteral("TemListagem"), 1},
                                             {QStringLiteral("DescListagem"), QStringLiteral("Teste")}, {QStringLiteral("ConfListagem"), QString()}});
    QString erro;
    {
        const platform::Resultado r = GravarConfListagem(cn(), 9100, g.LayoutTexto());
        ASSERT_TRUE(r) << r.texto().toStdString();
    }
    QString layout;
    {
        platform::ResultadoDe<QString> lido = LerConfListagem(cn(), 9100);
        ASSERT_TRUE(lido) << lido.resultado().texto().toStdString();
        layout = std::move(lido).valor();
    }
    GrelhaListagem lida;
    {
        const platform::Resultado r = lida.CarregaLayout(layout);
        ASSERT_TRUE(r) << r.texto().toStdString();
    }
    EXPECT_EQ(lida, g);
    cls2004ListaProp l;
    l.LoadDadosListagem(lida);
    EXPECT_EQ(l.cmdSQL, p.cmdSQL);
    const platform::ResultadoDe<QString> nenhuma = LerConfListagem(cn(), 9101);
    EXPECT_EQ(nenhuma.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(nenhuma.resultado().texto().contains(QStringLiteral("9101")));
    const platform::Resultado semLinha = GravarConfListagem(cn(), 9101, g.LayoutTexto());
    EXPECT_EQ(semLinha.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(semLinha.texto().contains(QStringLiteral("9101")));
}

KV_ON_BOTH_ENGINES(ModeloListagemDbTest);

// What a run screen is told about a stored listing it cannot use.
TEST(ListaProp, UnusableDefinitionsSayWhy)
{
    cls2004ListaProp p;
    p.Numero = 12;
    p.DATA = QDate(2025, 5, 1);
    p.cmdSQL = QStringLiteral("SELECT 1");
    GrelhaListagem g;
    p.SaveDadosListagem(g);
    const QString bom = g.LayoutTexto();
    QString mau = bom;
    // The date stands in clear in the layout string, so one replace moves it a day on. The script
    // enciphered for 1 May then no longer deciphers.
    mau.replace(QStringLiteral("2025-05-01"), QStringLiteral("2025-05-02"));
    struct Caso {
        QString texto, contem;
    } casos[] = {{QStringLiteral("lixo"), QStringLiteral("não pode ser lida")},
                 {QStringLiteral("KRAVELO-LISTAGEM 1\nQ\tx"), QStringLiteral("danificada")},
                 {mau, QStringLiteral("não pode ser decifrado")}};
    // The three texts fail at different steps: no marker line, an unknown record letter Q, and a
    // readable grid whose script cannot be deciphered. The refusal type is the same, so the
    // message alone tells them apart.
    for (const Caso& k : casos) {
        GrelhaListagem lida;
        cls2004ListaProp l;
        const platform::Resultado r = CarregaDefinicaoListagem(k.texto, 12, lida, l);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
        EXPECT_TRUE(r.texto().contains(k.contem)) << r.texto().toStdString();
    }
    GrelhaListagem lida;
    cls2004ListaProp l;
    QString erro;
    {
        // The unchanged text loads, so the third refusal above comes from the date alone.
        const platform::Resultado r = CarregaDefinicaoListagem(bom, 12, lida, l);
        EXPECT_TRUE(r) << r.texto().toStdString();
    }
    EXPECT_EQ(l.cmdSQL, "SELECT 1");
}
