#include "db/Connection.h"
#include "print/fixed/ui/CanvasLayout.h"
#include "print/fixed/ui/frm2004MSDE.h"
#include "print/fixed/ui/frmDesenhoMapa.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "platform/Twips.h"
#include "print/fixed/ui/frmBarra.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"

#include <QApplication>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <sqlite3.h>

#include <optional>

namespace {

// Pictures at both screen sizes, with every key inside the window, the window inside the
// screen and no caption cut.
void verifica(QWidget& f, const QString& nome)
{
    for (QSize s : {QSize(800, 600), QSize(1366, 768)}) {
        f.move((s.width() - f.width()) / 2, (s.height() - f.height()) / 2);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(kvtest::teclasFora(&f, QRect(QPoint(0, 0), s)).join('\n').toStdString(), "") << nome.toStdString();
        EXPECT_EQ(kvtest::legendasCortadas(&f).join('\n').toStdString(), "") << nome.toStdString();
        kvtest::gravaEcra(&f, QStringLiteral("%1-%2x%3").arg(nome).arg(s.width()).arg(s.height()));
    }
}

class ServidorEdicaoTest : public kvtest::DbTest {};
class DesenhoMapaTest : public kvtest::DbTest {};

} // namespace

// The window asks the connection's engine and closes itself with the answer: SQLite is the
// desktop engine, PostgreSQL a full server; either way the engine's own version is named.
TEST_P(ServidorEdicaoTest, AsksTheEngineAndClosesWithTheAnswer)
{
    frm2004MSDE f;
    f.AdoCn = &cn();
    f.exec();
    EXPECT_TRUE(f.isHidden());
    if (cn().engine() == db::Engine::SQLite) {
        EXPECT_TRUE(f.bOk);
        EXPECT_EQ(f.Motor, QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion()));
    } else {
        EXPECT_FALSE(f.bOk);
        ASSERT_TRUE(f.Motor.startsWith("PostgreSQL ")) << f.Motor.toStdString();
        const QString versao = f.Motor.mid(11);
        EXPECT_FALSE(versao.isEmpty());
        EXPECT_TRUE(cn().Scalar("SELECT version()").toString().contains(versao.section(' ', 0, 0))) << f.Motor.toStdString();
    }

    // A connection that can no longer be asked: in doubt, no desktop engine.
    cn().Close();
    frm2004MSDE g;
    g.AdoCn = &cn();
    g.exec();
    EXPECT_FALSE(g.bOk);
    EXPECT_TRUE(g.Motor.isEmpty());
}

KV_ON_BOTH_ENGINES(ServidorEdicaoTest);

// The edition names a server may give, as the engine spells them.
TEST(frm2004MSDE, EditionNames)
{
    struct Caso {
        const char* edicao;
        bool ligeira;
    } casos[] = {
        {"Desktop Engine", true},
        {"Express Edition", true},
        {"Express Edition with Advanced Services (64-bit)", true},
        {"   express edition", true},
        {"desktop engine", true},
        {"Standard Edition", false},
        {"Enterprise Edition (64-bit)", false},
        {"Developer Edition", false},
        {"SQL Azure", false},
        {"Express", false},
        {"Desktop Engin", false},
        {"", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(frm2004MSDE::EdicaoLigeira(QString::fromUtf8(c.edicao)), c.ligeira) << c.edicao;
    EXPECT_FALSE(frm2004MSDE::EdicaoLigeira(QString()));
}

// The waiting window: its captions, the hidden OK button that answers no, and its picture.
TEST(frm2004MSDE, WaitingWindow)
{
    frm2004MSDE f;
    EXPECT_EQ(f.windowTitle(), "PESQUISA DE MOTOR MSDE, espere um momento por favor");
    EXPECT_EQ(f.Label1->text(), "Dorvamelix");
    EXPECT_EQ(f.Label2->text(), "Suporte MSDE/SQL");
    EXPECT_EQ(f.Timer1->interval(), 10);
    f.bOk = true;
    f.OKButton->click();
    EXPECT_FALSE(f.bOk);

    frm2004MSDE e;
    e.show();
    e.Timer1->stop(); // kept on screen for its picture
    verifica(e, QStringLiteral("frm2004MSDE"));
    EXPECT_TRUE(e.OKButton->isHidden());
}

// The progress window keeps its caption unless the opener gives more than blanks, which it
// then shows as given.
TEST(frmBarra, CaptionAndPicture)
{
    struct Caso {
        const char* dado;
        const char* legenda;
    } casos[] = {
        {nullptr, "Processamento de Comissões"},
        {"", "Processamento de Comissões"},
        {"   ", "Processamento de Comissões"},
        {"  Cálculo de prémios ", "  Cálculo de prémios "},
    };
    for (const Caso& c : casos) {
        frmBarra f;
        if (c.dado) f.myCaption = QString::fromUtf8(c.dado);
        f.show();
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.legenda)) << (c.dado ? c.dado : "(unset)");
    }
    frmBarra f;
    f.barra->setMaximum(40);
    f.barra->setValue(25);
    verifica(f, QStringLiteral("frmBarra"));
    EXPECT_EQ(f.barra->value(), 25);
}

// The designer shows the demo's first page map with one canvas element per element row; a save
// without a change writes nothing; an element dragged with the pointer and moved on with an
// arrow key and a catalogue field added (inside the header, over none) are saved
// into the map, the other elements where they were and every size as it was; pictures at both
// screen sizes.
TEST_P(DesenhoMapaTest, DragAddAndSaveTheDemoMap)
{
    createCompanyDatabase(true);
    const QString mapa = cn().Scalar(QStringLiteral("SELECT MIN(CodModelo) FROM Modelos WHERE TipoModelo = 1")).toString();
    auto linhas = [&] {
        return cls2004ConfigMapa::LeLayout(cn().Scalar(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = ?"), {mapa}).toString());
    };
    const std::vector<Cls07EditObj> antes = linhas();
    int elementos = 0;
    for (const Cls07EditObj& l : antes) elementos += l.chave.mid(1).toInt() >= 4;
    frmDesenhoMapa f(&cn());
    verifica(f, QStringLiteral("frmDesenhoMapa"));
    ASSERT_EQ(f.Elementos(), elementos);
    const auto bruto = [&] { return cn().Scalar(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = ?"), {mapa}).toString(); };
    const QString lido = bruto();
    ASSERT_TRUE(f.Grava());
    EXPECT_EQ(bruto(), lido) << "a save without a change";
    // The first element's caption, dragged 30 pixels right and 15 down.
    CanvasLayout* canvas = f.findChild<CanvasLayout*>();
    ASSERT_TRUE(canvas);
    // The first element's caption: the control named by what it shows.
    QWidget* legenda = nullptr;
    for (ControloCanvas* c : canvas->findChildren<ControloCanvas*>(QString(), Qt::FindDirectChildrenOnly))
        if (!legenda && !c->accessibleName().isEmpty()) legenda = c;
    ASSERT_TRUE(legenda);
    const QPoint de = legenda->mapToGlobal(QPoint(2, 2));
    const auto rato = [&](QEvent::Type t, QPoint global, Qt::MouseButtons b) {
        QMouseEvent e(t, legenda->mapFromGlobal(global), global, Qt::LeftButton, b, Qt::NoModifier);
        QApplication::sendEvent(legenda, &e);
    };
    rato(QEvent::MouseButtonPress, de, Qt::LeftButton);
    rato(QEvent::MouseMove, de + QPoint(30, 15), Qt::LeftButton);
    rato(QEvent::MouseButtonRelease, de + QPoint(30, 15), Qt::NoButton);
    QKeyEvent seta(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&f, &seta);
    f.findChild<QListWidget*>()->setCurrentRow(30); // NomeVendedor
    f.AdicionaCampo();
    ASSERT_TRUE(f.Grava());
    const std::vector<Cls07EditObj> depois = linhas();
    ASSERT_EQ(depois.size(), antes.size() + 1);
    size_t primeiro = 0;
    while (antes[primeiro].chave.mid(1).toInt() < 4) ++primeiro;
    for (size_t i = 0; i < antes.size(); ++i) {
        const double dx = i == primeiro ? double(platform::pixelsToTwips(30LL)) + 15 : 0, dy = i == primeiro ? double(platform::pixelsToTwips(15LL)) : 0;
        EXPECT_EQ(depois[i].texto(QStringLiteral("Altura")), antes[i].texto(QStringLiteral("Altura"))) << antes[i].chave.toStdString();
        EXPECT_EQ(depois[i].texto(QStringLiteral("Largura")), antes[i].texto(QStringLiteral("Largura"))) << antes[i].chave.toStdString();
        EXPECT_NEAR(depois[i].numero(QStringLiteral("Esquerda")), antes[i].numero(QStringLiteral("Esquerda")) + dx, 1) << antes[i].chave.toStdString();
        EXPECT_NEAR(depois[i].numero(QStringLiteral("Topo")), antes[i].numero(QStringLiteral("Topo")) + dy, 1) << antes[i].chave.toStdString();
        EXPECT_EQ(depois[i].texto(QStringLiteral("CampoNome")), antes[i].texto(QStringLiteral("CampoNome"))) << antes[i].chave.toStdString();
    }
    EXPECT_EQ(depois.back().texto(QStringLiteral("CampoNome")), QStringLiteral("NomeVendedor"));
    EXPECT_EQ(depois.back().inteiro(QStringLiteral("Seccao")), 0);
    const Cls07EditObj& novo = depois.back();
    double cabecalho = 0;
    for (const Cls07EditObj& o : depois)
        if (o.chave == u"E1") cabecalho = o.numero(QStringLiteral("Altura"));
    EXPECT_LE(novo.numero(QStringLiteral("Topo")) + novo.numero(QStringLiteral("Altura")), cabecalho) << "the new field across the header's edge";
    for (size_t i = primeiro; i + 1 < depois.size(); ++i) {
        const Cls07EditObj& o = depois[i];
        if (o.inteiro(QStringLiteral("Seccao")) != 0) continue;
        const bool sobre = novo.numero(QStringLiteral("Topo")) < o.numero(QStringLiteral("Topo")) + o.numero(QStringLiteral("Altura"))
                        && o.numero(QStringLiteral("Topo")) < novo.numero(QStringLiteral("Topo")) + novo.numero(QStringLiteral("Altura"))
                        && novo.numero(QStringLiteral("Esquerda")) < o.numero(QStringLiteral("Esquerda")) + o.numero(QStringLiteral("Largura"))
                        && o.numero(QStringLiteral("Esquerda")) < novo.numero(QStringLiteral("Esquerda")) + novo.numero(QStringLiteral("Largura"));
        EXPECT_FALSE(sobre) << "the new field over " << o.chave.toStdString();
    }
}
KV_ON_BOTH_ENGINES(DesenhoMapaTest);

// Where a new field goes in a header: the first place from the top, then from the left, that
// keeps clear of every element and rule; none in a header with no room for it.
TEST(DesenhoMapaLugar, FirstFreePlaceOfTheHeader)
{
    const auto linha = [](const char* chave, const char* valores) {
        Cls07EditObj l;
        l.chave = QString::fromLatin1(chave);
        for (const QString& par : QString::fromLatin1(valores).split(u' ', Qt::SkipEmptyParts))
            l.define(par.section(u'=', 0, 0), par.section(u'=', 1));
        return l;
    };
    struct Caso {
        const char* nome;
        std::vector<Cls07EditObj> linhas;
        std::optional<QPointF> lugar;
    } casos[] = {
        {"empty header", {linha("E1", "Altura=1000")}, QPointF(0, 0)},
        {"beside a block", {linha("E1", "Altura=1000"), linha("E4", "Seccao=0 Esquerda=0 Topo=0 Largura=3000 Altura=900"),
                            linha("E5", "Seccao=0 Esquerda=3100 Topo=0 Largura=4000 Altura=200")},
         QPointF(3040, 240)},
        {"not across a rule", {linha("E1", "Altura=1000"), linha("E4", "Seccao=0 Linha=1 Esquerda=0 Topo=100 Largura=10000 Altura=0")},
         QPointF(0, 140)},
        {"a full header", {linha("E1", "Altura=600"), linha("E4", "Seccao=0 Esquerda=0 Topo=100 Largura=10000 Altura=400")}, std::nullopt},
        {"lines of other bands ignored", {linha("E1", "Altura=400"), linha("E4", "Seccao=1 Esquerda=0 Topo=0 Largura=10000 Altura=400")},
         QPointF(0, 0)},
    };
    for (const Caso& c : casos) {
        const std::optional<QPointF> r = frmDesenhoMapa::LugarLivre(c.linhas, 2400, 260);
        ASSERT_EQ(r.has_value(), c.lugar.has_value()) << c.nome;
        if (r) { EXPECT_EQ(*r, *c.lugar) << c.nome; }
    }
}
