/*
 * Checks that a supervisor's change to a grid's columns is stored as a view and is back when the
 * screen opens again. casos() lists the grids, and each entry opens its screen and hands the test
 * an Abertura to work the grid with. Dialogs and modal screens reach responde() through the janela
 * hook, which fills in the dialogs or runs the steps waiting in emModal. The test steers those
 * answers with caso and alterar, so both must be set before an opening. A second test drives the
 * product selection's toolbar with a hook of its own.
 */
#include "RecolhaTeste.h"
#include "devices/ui/clsMonitors.h"
#include "devices/ui/clsVisorExt.h"
#include "devices/ui/frmVisor.h"
#include "accounts/clsFichaEntidade.h"
#include "pos/ContaMesa.h"
#include "pos/ui/SelProduto.h"
#include "pos/ui/frmGrupos.h"
#include "pos/ui/frmGruposMesas.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmSelProduto.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004Procurar.h"
#include "widgets/frm2004VerColunas.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace configuracaogrelhas {

// The heading a grid shows for the column of that key; empty when the column is hidden, "?"
// when there is no such column.
QString tituloDV(const widgets::GrelhaDV* g, const QString& chave)
{
    // The position in Colunas() also serves as the view's column and the model's section, so all
    // three must keep one order.
    for (size_t i = 0; i < g->Colunas().size(); ++i)
        if (g->Colunas()[i].Chave.compare(chave, Qt::CaseInsensitive) == 0)
            return g->isColumnHidden(int(i)) ? QString() : g->model()->headerData(int(i), Qt::Horizontal).toString();
    return QStringLiteral("?");
}

// Here the key sits in the header item's UserRole and is matched with case. A column may have no
// header item, hence the null test before data().
QString tituloTabela(const QTableWidget* t, const QString& chave)
{
    for (int c = 0; c < t->columnCount(); ++c)
        if (t->horizontalHeaderItem(c) && t->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == chave)
            return t->isColumnHidden(c) ? QString() : t->horizontalHeaderItem(c)->text();
    return QStringLiteral("?");
}

QString tituloTroco(const QTableView* v, const frmTrocoModelo* m, const QString& chave)
{
    // IndiceColuna is taken as counting from 1: index 3 is section 2 of the model, and 0 becomes
    // -1, which yields "?".
    const int c = m->IndiceColuna(chave) - 1;
    if (c < 0) return QStringLiteral("?");
    return v->isColumnHidden(c) ? QString() : m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Two made-up screens, so that the display can open on monitor 2 whatever hardware runs the test.
// The second starts at x 1920, where the first ends.
clsMonitors::Fonte doisMonitores()
{
    return [] {
        using Ecra = clsMonitors::Ecra;
        return std::vector<Ecra>{Ecra{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, nullptr},
                                 Ecra{2, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, nullptr}};
    };
}

// One opening of a screen under test.
struct Abertura {
    QWidget* janela = nullptr;
    std::function<void()> gesto;                         // the supervisor's gesture on the grid
    std::function<QString(const QString& chave)> titulo; // a column's heading; empty when hidden
    // Test it before the call: an empty std::function throws when called.
    std::function<void()> reconstroi = {};               // the screen's own rebuild of the grid, if any
};
using Passos = std::function<void(Abertura&)>;

struct Caso {
    const char* nome;
    int idForm;
    const char* vista;      // the fixed view's name
    const char* chave;      // the column the supervisor changes
    const char* novoTitulo; // its new heading; none: the column is hidden
    // Opens the screen, runs the steps while it is open, then returns. The Abertura refers to
    // locals of the opening, so it must not be kept afterwards.
    std::function<void(const Passos&)> abre;
};

} // namespace configuracaogrelhas

using namespace configuracaogrelhas;

// The sale screen on the demo station; the column dialog hides a column (or renames it) and
// saves, the view dialog stores a new view; the modal screens run their steps when shown.
class ConfiguracaoGrelhas : public kvtest::EntradaPedidos {
protected:
    void SetUp() override
    {
        EntradaPedidos::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // has to stop by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        users::userFact().Supervisor = false;
        kvtest::servicos().janela = [this](QObject& j) { return responde(j); };
    }
    void TearDown() override
    {
        users::userFact().Supervisor = false;
        // The shared frmTroco was given a pointer to cn(), so it is unloaded while the base
        // fixture is still up.
        frmTroco::Descarrega();
        EntradaPedidos::TearDown();
    }
    // The result stands for the dialog's own. The two grid dialogs are recognised by type first,
    // because they also open while a screen's steps are running.
    int responde(QObject& j)
    {
        if (auto* c = qobject_cast<widgets::frm2004VerColunas*>(&j)) return colunas(*c);
        if (auto* l = qobject_cast<widgets::frm2004Layout*>(&j)) {
            // Read before Nova(), so that the test sees the name the screen proposed and whether
            // it could be edited.
            vistaPedida = l->txtVista()->text();
            vistaFixa = l->txtVista()->isReadOnly();
            l->Nova();
            return int(QDialog::Accepted);
        }
        if (emModal) {
            // Emptied before the call: the steps open dialogs that come back through here, and
            // steps still waiting could start again inside themselves.
            auto passos = std::exchange(emModal, {});
            passos();
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    }
    // Plays the supervisor in the column dialog: hides or renames the column of caso and saves.
    // Without caso, or with alterar false, it cancels at once.
    int colunas(widgets::frm2004VerColunas& c)
    {
        if (!caso || !alterar) return int(QDialog::Rejected);
        EXPECT_TRUE(c.Botao(4)->isVisibleTo(&c)) << "\"&Guardar\"";
        c.show();
        for (const QSize s : {QSize(800, 600), QSize(1366, 768)}) {
            c.resize(c.size().boundedTo(s));
            EXPECT_TRUE(kvtest::teclasFora(&c, QRect(c.mapToGlobal(QPoint(0, 0)), s)).isEmpty())
                << kvtest::teclasFora(&c).join(u'\n').toStdString();
            kvtest::gravaEcra(&c, QStringLiteral("frm2004VerColunas_%1_%2").arg(QLatin1String(caso->nome)).arg(s.width()));
        }
        bool achou = false;
        // The rows are found by caption, so the key is first turned into one: Descricao, or Titulo
        // when that is empty. In a row, cell 0 is the caption, 1 the tick for visible and 2 the
        // heading.
        for (const widgets::ColunaGrelha& col : c.grid->Colunas()) {
            if (col.Chave.compare(QLatin1String(caso->chave), Qt::CaseInsensitive) != 0) continue;
            const QString d = col.Descricao.isEmpty() ? col.Titulo : col.Descricao;
            for (int r = 0; r < c.Linhas()->rowCount(); ++r) {
                if (c.Linhas()->item(r, 0)->text() != d) continue;
                achou = true;
                if (caso->novoTitulo) c.Linhas()->item(r, 2)->setText(QString::fromUtf8(caso->novoTitulo));
                else c.Linhas()->item(r, 1)->setCheckState(Qt::Unchecked);
            }
        }
        EXPECT_TRUE(achou) << caso->chave;
        return c.Aplicar(true) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }
    // The sale screen again, as a new start makes it.
    void novaRecolha()
    {
        // The old screen goes first; assigning the new one directly would build it while the old
        // one still lives.
        f.reset();
        f = std::make_unique<frmRecolha>();
        f->resize(1024, 768);
        f->show();
        f->setActiva(true);
        f->Abertura();
        f->Timer1.stop();
        f->ConfiguraPosto();
    }
    // Counts the views of that name under the user code CFG, not under whoever is logged in. A
    // count of 2 would mean that a save added a row beside an earlier one.
    int vistasGuardadas(int idForm, const char* nome)
    {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Layout WHERE IdForm = ? AND CodUsr = 'CFG' AND DescLayout = ?"),
                           {idForm, QString::fromUtf8(nome)})
            .toInt();
    }
    QString chamadas() const { return kvtest::servicos().calls.join(u'|'); }

    std::vector<Caso> casos();

    // Points into the vector the test is looping over; null outside that loop.
    const Caso* caso = nullptr;
    bool alterar = false;
    QString vistaPedida;
    bool vistaFixa = false;
    // Steps for the next modal screen, set just before it is shown and used once.
    std::function<void()> emModal;
};

std::vector<Caso> ConfiguracaoGrelhas::casos()
{
    auto troco = [this](int grelha) {
        return [this, grelha](const Passos& passos) {
            // Unloaded first, so that the opening has to fetch its view again instead of keeping
            // the columns of the one before.
            frmTroco::Descarrega();
            frmTroco& t = frmTroco::instancia();
            t.AdoCn = &cn();
            t.resize(1024, 768);
            t.abreVistas();
            t.show();
            t.frDados->show();
            t.ArrumaEcra();
            // The three arrays share one order and grelha picks the same place in each. A swap in
            // one of them would click the key of one grid and read the heading of another.
            QTableView* v[] = {t.GridTalao, t.GridFinal, t.GridDiv};
            frmTrocoModelo* m[] = {t.modeloTalao(), t.modeloFinal(), t.modeloDiv()};
            widgets::BtnEnh* tecla[] = {t.lblMesaActual, t.LblMesaParcial, t.lblDivConta};
            Abertura a{&t, [k = tecla[grelha]] { k->click(); },
                       [gv = v[grelha], gm = m[grelha]](const QString& c) { return tituloTroco(gv, gm, c); },
                       [&t, grelha] {
                           if (grelha == 0) t.ConfiguraGrelhaTalao(false);
                           else if (grelha == 1) t.ConfiguraGrelhaFinal(false);
                           else t.ConfiguraGrelhaDivisao(false);
                       }};
            passos(a);
            t.hide();
        };
    };
    // The argument only carries a type: casos() passes a typed null, Picker is deduced from it and
    // the pointer is never read.
    auto grupos = [this]<class Picker>(Picker*) {
        return [this](const Passos& passos) {
            Picker g(f.get());
            g.Dono = f.get();
            g.AdoCn = &cn();
            g.LinhaActual = 1;
            g.show();
            Abertura a{&g, [&g] { QTest::mouseClick(g.LblBotoes, Qt::RightButton); },
                       [&g](const QString& c) { return tituloDV(g.GridEX1, c); }, [&g] { g.LoadGrupos(false); }};
            passos(a);
            g.hide();
        };
    };
    return {
        {"transferencia", 290010, "VER_TRF", "QtArtLinPM", nullptr,
         [this](const Passos& passos) {
             // The fixture's sale screen outlives a single opening, so without a new one the last
             // check would see columns already changed, not a view loaded from the database.
             novaRecolha();
             QWidget* vp = f->GridPagFinal->viewport();
             // The click goes to the viewport, because a Qt item view takes its mouse events
             // there.
             Abertura a{f->GridPagFinal, [vp] { QTest::mouseClick(vp, Qt::RightButton, {}, vp->rect().center()); },
                        [this](const QString& c) { return tituloTabela(f->GridPagFinal, c); }};
             passos(a);
         }},
        {"troco_talao", 290020, "PAG_TALÃO", "QtDispLinPM", nullptr, troco(0)},
        {"troco_parcial", 290030, "PAG_PARCIAL", "PvpLinha", nullptr, troco(1)},
        {"troco_divisao", 290040, "DIV_CONTA", "PVPArtLinPM", nullptr, troco(2)},
        {"grupos", frmGrupos::CodigoEcra, "VER_GRUPOS", "GRUPO", "FAMÍLIA", grupos(static_cast<frmGrupos*>(nullptr))},
        {"grupos_mesas", frmGruposMesas::CodigoEcra, "VER_GRMESAS", "GRUPO", "SALA", grupos(static_cast<frmGruposMesas*>(nullptr))},
        {"produto", frmSelProduto::CodigoEcra, "FPROD", "CodBarraProduto", nullptr,
         [this](const Passos& passos) {
             frmSelProduto s;
             s.AdoCn = &cn();
             // Set before ShowEcran, so that the hook finds the steps when the screen is run. They
             // hold s and passos by reference, which works because both outlive that call.
             emModal = [&] {
                 s.show();
                 QWidget* vp = s.GridDados->viewport();
                 Abertura a{&s, [vp] { QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(4, 4)); },
                            [&s](const QString& c) { return tituloDV(s.GridDados, c); }};
                 passos(a);
                 s.hide();
             };
             s.ShowEcran(nullptr, false);
         }},
        {"cliente", frmSelClienteNew::CodigoEcra, "FCLI", "CodEntidade", nullptr,
         [this](const Passos& passos) {
             frmSelClienteNew s;
             clsFichaEntidade ficha;
             s.AdoCn = &cn();
             s.Dados = &ficha;
             s.Titulo = QStringLiteral("Dados do Cliente");
             emModal = [&] {
                 s.show();
                 if (s.btFiltro->isEnabled()) s.btFiltro->click();
                 QWidget* vp = s.GridDados->viewport();
                 Abertura a{&s, [vp] { QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(4, 4)); },
                            [&s](const QString& c) { return tituloDV(s.GridDados, c); }};
                 passos(a);
                 // The steps may have closed the screen already.
                 if (s.isVisible()) s.Cancelar();
             };
             s.ShowEcran(nullptr, false);
         }},
        {"visor", frmVisor::CodigoEcra, "VISOR", "QtArtLinPM", nullptr,
         [this](const Passos& passos) {
             clsVisorExt v(doisMonitores());
             v.Monitor = 2;
             v.Ligado = true;
             v.MostraConta(true, cn().Query(ContaMesa::SQLLinhasConta(cn().motor(), QStringLiteral("5"), 0, 2)));
             frmVisor* j = v.Janela();
             // This leaves only the lambda: the steps are not run, but the test goes on to its
             // next checks.
             ASSERT_TRUE(j);
             QWidget* vp = j->GridEX1->viewport();
             Abertura a{j, [vp] { QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(4, 4)); },
                        [j](const QString& c) { return tituloDV(j->GridEX1, c); },
                        [this, &v] { v.MostraConta(false, cn().Query(ContaMesa::SQLLinhasConta(cn().motor(), QStringLiteral("5"), 0, 2))); }};
             passos(a);
         }},
    };
}

// Opens each screen four times: as an ordinary user, as a supervisor who cancels, as one who
// saves, and as an ordinary user again. The order matters, since the last opening reads what the
// third stored.
TEST_P(ConfiguracaoGrelhas, SupervisorsFixedViewOfEachGridIsStoredAndTheScreenOpensWithIt)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        caso = &c;
        const QString chave = QString::fromLatin1(c.chave);
        // titulo gives an empty text for a hidden column, so one comparison serves both kinds:
        // "FAMÍLIA" for grupos, "" for troco_talao. fromLatin1 would split the accented letter in
        // two.
        const QString esperado = c.novoTitulo ? QString::fromUtf8(c.novoTitulo) : QString();
        kvtest::dialogs().clear();

        // Not a supervisor: nothing opens.
        users::userFact().Supervisor = false;
        kvtest::servicos().calls.clear();
        c.abre([](Abertura& a) { a.gesto(); });
        EXPECT_FALSE(chamadas().contains("frm2004VerColunas")) << chamadas().toStdString();

        // A supervisor leaving the column dialog without "&Guardar": no view dialog.
        users::userFact().Supervisor = true;
        alterar = false;
        kvtest::servicos().calls.clear();
        c.abre([&](Abertura& a) {
            a.gesto();
            EXPECT_FALSE(a.titulo(chave).isEmpty());
        });
        EXPECT_TRUE(chamadas().contains("executaJanela widgets::frm2004VerColunas")) << chamadas().toStdString();
        EXPECT_FALSE(chamadas().contains("frm2004Layout"));

        // Hidden (or renamed) and saved: the fixed view is stored.
        alterar = true;
        vistaPedida.clear();
        c.abre([&](Abertura& a) {
            const QString antes = a.titulo(chave);
            EXPECT_FALSE(antes.isEmpty());
            // Guards the check after the gesture, which would pass without any change if the view
            // were already in place.
            EXPECT_NE(antes, esperado);
            a.gesto();
            EXPECT_EQ(a.titulo(chave), esperado) << "the view applied at once";
        });
        users::userFact().Supervisor = false;
        EXPECT_EQ(vistaPedida, QString::fromUtf8(c.vista));
        EXPECT_TRUE(vistaFixa);
        EXPECT_EQ(vistasGuardadas(c.idForm, c.vista), 1);

        // The screen opened again shows the stored view, whoever is logged in.
        c.abre([&](Abertura& a) {
            EXPECT_EQ(a.titulo(chave), esperado);
            kvtest::gravaEcra(a.janela, QStringLiteral("vista_%1").arg(QLatin1String(c.nome)));
            if (a.reconstroi) {
                a.reconstroi();
                EXPECT_EQ(a.titulo(chave), esperado) << "a rebuild keeps the view shown";
            }
        });
        // The list was cleared at the start of the case, so a message from any of the four
        // openings shows up here.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    // The vector ends with the loop, and caso would be left pointing into it.
    caso = nullptr;
}

// The product selection's toolbar opens the grid's own dialogs; its view dialog stores a view of
// the logged-in user under the opening's screen code, and the next opening applies it.
TEST_P(ConfiguracaoGrelhas, ProductSelectionToolbarOpensTheGridDialogs)
{
    const QString utilizador = users::userFact().CODIGO;
    ASSERT_FALSE(utilizador.trimmed().isEmpty());
    auto abre = [this](const std::function<void(SelProduto&)>& passos) {
        SelProduto s;
        s.AdoCn = &cn();
        emModal = [&] {
            s.show();
            passos(s);
            if (s.isVisible()) s.Abandona();
        };
        s.Mostra(nullptr);
    };
    auto accao = [](SelProduto& s, const char* chave) {
        for (QAction* a : s.TBar->actions())
            if (a->objectName() == QLatin1String(chave)) return a;
        // The cast gives both returns the same type, which the lambda needs to deduce its result.
        return static_cast<QAction*>(nullptr);
    };
    // caso is null in this test, so responde() would cancel the column dialog. Windows other than
    // these four dialogs still go on to it, and that is how the emModal steps get run.
    kvtest::servicos().janela = [this](QObject& j) {
        if (auto* c = qobject_cast<widgets::frm2004VerColunas*>(&j)) {
            EXPECT_FALSE(c->Botao(4)->isVisibleTo(c)) << "no \"&Guardar\" from the toolbar";
            c->show();
            for (int r = 0; r < c->Linhas()->rowCount(); ++r)
                if (c->Linhas()->item(r, 0)->text() == c->grid->Coluna(QStringLiteral("CodBarraProduto"))->Descricao
                    || c->Linhas()->item(r, 0)->text() == c->grid->Coluna(QStringLiteral("CodBarraProduto"))->Titulo)
                    c->Linhas()->item(r, 1)->setCheckState(Qt::Unchecked);
            return c->Aplicar(false) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        if (auto* l = qobject_cast<widgets::frm2004Layout*>(&j)) {
            EXPECT_FALSE(l->txtVista()->isReadOnly());
            l->txtVista()->setText(QStringLiteral("SEM BARRAS"));
            l->Nova();
            return int(QDialog::Accepted);
        }
        if (auto* p = qobject_cast<widgets::frm2004Procurar*>(&j)) {
            EXPECT_GT(p->cbfield()->count(), 0);
            return int(QDialog::Rejected);
        }
        if (auto* o = qobject_cast<widgets::frm2004Chaves*>(&j)) {
            EXPECT_EQ(o->modo(), widgets::frm2004Chaves::Modo::Ordenar);
            EXPECT_TRUE(o->grid);
            return int(QDialog::Rejected);
        }
        return responde(j);
    };
    abre([&](SelProduto& s) {
        // COLUNAS has to come before LAYOUT: the column must be hidden by the time the view is
        // saved, or "SEM BARRAS" would be stored with it showing.
        for (const char* k : {"COLUNAS", "PROCURAR", "ORDENAR", "LAYOUT"}) {
            QAction* a = accao(s, k);
            ASSERT_TRUE(a) << k;
            a->trigger();
        }
        EXPECT_EQ(tituloDV(s.GridEX1, QStringLiteral("CodBarraProduto")), QString());
        for (int w : {800, 1366}) {
            s.resize(std::min(s.width(), w), s.height());
            EXPECT_TRUE(kvtest::teclasFora(&s).isEmpty()) << kvtest::teclasFora(&s).join(u'\n').toStdString();
        }
        kvtest::gravaEcra(&s, QStringLiteral("SelProduto_vista"));
    });
    for (const char* d : {"frm2004VerColunas", "frm2004Procurar", "frm2004Chaves", "frm2004Layout"})
        EXPECT_TRUE(chamadas().contains(QStringLiteral("executaJanela widgets::%1").arg(QLatin1String(d)))) << d;
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Layout WHERE IdForm = 5040 AND CodUsr = ? AND DescLayout = 'SEM BARRAS'"),
                          {utilizador})
                  .toInt(),
              1);
    // With the usual hook back, nothing in this opening hides the column, so an empty heading has
    // to come from the stored view.
    kvtest::servicos().janela = [this](QObject& j) { return responde(j); };
    abre([](SelProduto& s) { EXPECT_EQ(tituloDV(s.GridEX1, QStringLiteral("CodBarraProduto")), QString()) << "the view stored"; });
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
}

KV_ON_BOTH_ENGINES(ConfiguracaoGrelhas);
