#include "pos/ui/ListaGrelhaRelatorio.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/frmVisualizador.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/ui/CartaoCliente.h"
#include "pos/ui/frmKVCliente.h"
#include "pos/ui/frmKVClienteNew.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/Feito.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/cls2004Keyboard.h"
#include "widgets/frmVerTeclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// The boxes and captions of a window that run past the widget they sit in (drawn cut, or
// past the window's edge).
QStringList camposFora(QWidget* janela)
{
    QStringList r;
    for (QWidget* c : janela->findChildren<QWidget*>()) {
        const bool campo = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c)
                        || qobject_cast<QLabel*>(c) || qobject_cast<QTabWidget*>(c) || qobject_cast<CartaoCliente*>(c);
        if (!campo || !c->isVisibleTo(janela) || c->width() <= 0 || c->height() <= 0) continue;
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
            const QRect g(c->mapTo(p, QPoint(0, 0)), c->size());
            if (!p->rect().contains(g)) {
                r << QStringLiteral("%1 at %2,%3 %4x%5 outside %6 %7x%8")
                         .arg(kvtest::nomeEcra(c))
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(kvtest::nomeEcra(p))
                         .arg(p->width())
                         .arg(p->height());
                break;
            }
            if (p == janela) break;
        }
    }
    return r;
}

// Both touch customer screens over a company database of their own connection.
class FichaClientesEcraTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        kvtest::dialogs().clear();
        clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
        p.setFiltroSTCliente(0);
        p.setCodAutoCli(false);
        users::userFact().CODIGO = QStringLiteral("DEMO");
        cls2004Keyboard::PausaMs = 0;
        // Contacts need consent 1.
        for (int n = 0; n <= 40; ++n) {
            codigos_[n] = config::configBase().RGPDCamposStatus(n);
            config::configBase().setRGPDCampos(n, n <= 5 ? 1 : 0);
        }
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, ActivaEntidade, ParticularEntidade, TeleEntidade, IdPais) "
                            "VALUES ('C1', 'Maria Sá', '123456789', 1, 1, '253111222', 0)"));
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, ActivaEntidade, IdPais) VALUES ('C2', 'Café Ouro, Lda', '501234560', 1, 0)"));
        exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, OFFEntidade, IdPais) VALUES ('C3', 'Esquecido', 1, 0)"));
    }
    void TearDown() override
    {
        users::userFact().CODIGO.clear();
        users::userFact().Supervisor = false;
        for (int n = 0; n <= 40; ++n) config::configBase().setRGPDCampos(n, codigos_[n]);
        DbTest::TearDown();
    }
    std::array<qint16, 41> codigos_{};
    void verifica(QWidget& w, const QString& nome)
    {
        for (const QSize s : {QSize(800, 600), QSize(1280, 900)}) {
            w.resize(s);
            w.show();
            QApplication::processEvents();
            EXPECT_LE(w.width(), s.width()) << nome.toStdString();
            EXPECT_LE(w.height(), s.height()) << nome.toStdString();
            EXPECT_EQ(kvtest::teclasFora(&w, QRect(w.mapToGlobal(QPoint(0, 0)), s)), QStringList()) << nome.toStdString();
            EXPECT_EQ(camposFora(&w), QStringList()) << nome.toStdString();
            kvtest::gravaEcra(&w, nome + (s.width() == 800 ? QString() : QStringLiteral("_grande")));
        }
    }
    QString valor(const QString& sql) { return cn().Query(sql).Text(0); }
};

TEST_P(FichaClientesEcraTest, ListaPesquisaFichaEGravacao)
{
    frmKVClienteNew w(connectionString());
    EXPECT_EQ(w.GridDados->LinhasCount(), 2) << "the forgotten customer is not listed";
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C1"));
    EXPECT_EQ(w.Cartao->EcrTxt[0]->text(), QStringLiteral("Maria Sá"));
    // A final customer without consents: the telephone is locked, the name is not.
    EXPECT_FALSE(w.Cartao->EcrTxt[5]->isEnabled());
    EXPECT_TRUE(w.Cartao->EcrTxt[0]->isEnabled());
    verifica(w, QStringLiteral("frmKVClienteNew"));

    // The NIF search.
    w.CbCampo->setCurrentIndex(1);
    w.TxtPesq->setText(QStringLiteral("0123"));
    w.btPesq->click();
    EXPECT_TRUE(w.PesquisaActiva);
    ASSERT_EQ(w.GridDados->LinhasCount(), 1);
    EXPECT_EQ(w.GridDados->TextoCelula(0, QStringLiteral("CodEntidade")), QStringLiteral("C2"));
    w.btPesq->click();
    EXPECT_EQ(w.GridDados->LinhasCount(), 2);

    // A new customer with a wrong check digit is refused as a document would be, nothing typed
    // lost; corrected, saved.
    w.Botaox[6]->click();
    EXPECT_TRUE(w.Ficha.FichaNova);
    QTest::keyClicks(w.Cartao->EcrCodigo, QStringLiteral("N1"));
    EXPECT_FALSE(w.Botaox[4]->isEnabled()) << "the code is looked up first";
    QTest::keyClick(w.Cartao->EcrCodigo, Qt::Key_Return);
    w.Cartao->EcrTxt[0]->setText(QStringLiteral("Novo Cliente"));
    w.Cartao->EcrTxt[4]->setText(QStringLiteral("123456780"));
    emit w.Cartao->Alterado();
    w.Botaox[4]->click();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("NIF Português é inválido... verifique os algarismos digitados ")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE CodEntidade = 'N1'")), QStringLiteral("0"));
    EXPECT_EQ(w.Cartao->EcrTxt[0]->text(), QStringLiteral("Novo Cliente")) << "nothing typed is lost";
    w.Cartao->EcrTxt[4]->setText(QStringLiteral("999999990"));
    emit w.Cartao->Alterado();
    w.Botaox[4]->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT NCTREntidade FROM Cliente WHERE CodEntidade = 'N1'")), QStringLiteral("999999990"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NomeEntidade FROM Cliente WHERE CodEntidade = 'N1'")), QStringLiteral("Novo Cliente"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ControloUser FROM Cliente WHERE CodEntidade = 'N1'")), QStringLiteral("DEMO"));
    EXPECT_EQ(w.GridDados->LinhasCount(), 3);
    EXPECT_FALSE(w.Ficha.FichaNova);
    EXPECT_FALSE(w.Ficha.DadosAlterados);
    w.Cartao->EcrTab->setCurrentIndex(1);
    kvtest::gravaEcra(&w, QStringLiteral("frmKVClienteNew_rgpd"));
    // Escape does not close the screen; leaving with changes asks first, and Cancel stays.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.Cartao->EcrTxt[2]->setText(QStringLiteral("Braga"));
    emit w.Cartao->Alterado();
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(2);
    w.Botaox[7]->click();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Alterações de dados não estão gravadas. \rConfirma a saída ?")});
    EXPECT_TRUE(w.isVisible());
    kvtest::dialogs().answer(1);
    w.Botaox[7]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE LocaEntidade = 'Braga'")), QStringLiteral("0"));
}

// The list's columns: their widths, their long names (the headings' hints), the captions
// before their values, the text for a missing value, the date formats and filter sources.
TEST_P(FichaClientesEcraTest, ColunasDaListaComDicasPrefixosELarguras)
{
    frmKVClienteNew w(connectionString());
    const struct { const char* campo; int largura; const char* dica; const char* prefixo; const char* nulo; const char* formato; const char* origem; } casos[] = {
        {"CodEntidade", 1000, "Código do Cliente", "Código: ", "", "", ""},
        {"NomeEntidade", 4600, "Nome do Cliente", "Designação: ", "N/ Definida", "", ""},
        {"ActivaEntidade", 500, "Cliente no Activo", "Activo:", "N/D", "", ""},
        {"FichaActEntidade", 500, "Cliente Actualizado", "Actualizado:", "N/D", "", ""},
        {"CodZona", 900, "Código da Zona", "Zona: ", "N/D", "", ""},
        {"Registo", 1300, "Data de Registo", "Registo: ", "", "dd-MM-yyyy", "(E.Registo)"},
        {"ControloUser", 950, "Utilizador que realizou a última alteração", "Utilizador: ", "", "", "(E.ControloUser)"},
        {"Controlodata", 1300, "Data da última alteração", "Última Alteração: ", "", "dd-MM-yyyy", "(E.ControloData)"},
        {"ParticularEntidade", 500, "Cliente Particular", "Particular:", "N/D", "", ""},
    };
    for (const auto& c : casos) {
        const widgets::ColunaGrelha* k = w.GridDados->Coluna(QString::fromLatin1(c.campo));
        ASSERT_NE(k, nullptr) << c.campo;
        EXPECT_EQ(k->Largura, c.largura) << c.campo;
        EXPECT_EQ(k->Descricao, QString::fromUtf8(c.dica)) << c.campo;
        EXPECT_EQ(k->PrefixoGrupo, QString::fromUtf8(c.prefixo)) << c.campo;
        EXPECT_EQ(k->TextoNulo, QString::fromUtf8(c.nulo)) << c.campo;
        EXPECT_EQ(k->Formato, QString::fromLatin1(c.formato)) << c.campo;
        EXPECT_EQ(k->OrigemSQL, QString::fromLatin1(c.origem)) << c.campo;
        EXPECT_EQ(w.GridDados->model()->headerData(k->Indice - 1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8(c.dica))
            << c.campo;
    }
    EXPECT_EQ(w.GridDados->Coluna(QStringLiteral("Registo"))->AlinhamentoTitulo, 1);
}

TEST_P(FichaClientesEcraTest, EcraAntigoListaEFichaAlternadas)
{
    frmKVCliente w(connectionString());
    EXPECT_EQ(w.Paginas->currentIndex(), 0);
    EXPECT_EQ(w.CbCampo, nullptr);
    verifica(w, QStringLiteral("frmKVCliente_lista"));
    w.GridDados->selectRow(1);
    w.Botaox[8]->click();
    EXPECT_EQ(w.Paginas->currentIndex(), 1);
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C2"));
    EXPECT_EQ(w.Cartao->EcrFlag[1]->text(), QStringLiteral("Cliente Final (suj. ao RGPD )"));
    // Not a final customer: all contact fields editable, consents locked.
    EXPECT_TRUE(w.Cartao->EcrTxt[5]->isEnabled());
    EXPECT_FALSE(w.Cartao->ChkRGPD[0]->isEnabled());
    verifica(w, QStringLiteral("frmKVCliente_ficha"));
    w.Cartao->EcrTxt[2]->setText(QStringLiteral("Guimarães"));
    emit w.Cartao->Alterado();
    w.Botaox[4]->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT LocaEntidade FROM Cliente WHERE CodEntidade = 'C2'")), QStringLiteral("Guimarães"));
}

TEST_P(FichaClientesEcraTest, TeclasDaListaEDaFicha)
{
    frmKVClienteNew w(connectionString());
    w.show();
    QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C2"));
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.Cartao->EcrTab->currentIndex(), 1);
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.Cartao->EcrTab->currentIndex(), 0) << "the pages wrap";
    w.GridDados->setFocus();
    QTest::keyClick(w.GridDados, Qt::Key_Home);
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C1"));
    QTest::keyClick(w.GridDados, Qt::Key_Insert);
    EXPECT_TRUE(w.Ficha.FichaNova);
    EXPECT_TRUE(w.Cartao->EcrCodigo->text().isEmpty());

    // F10 in the code box proposes the next code: a new card with it.
    w.Cartao->EcrCodigo->setFocus();
    w.Cartao->EcrCodigo->setText(QStringLiteral("C"));
    QTest::keyClick(w.Cartao->EcrCodigo, Qt::Key_F10);
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C4")) << "after the forgotten C3, still stored";
    EXPECT_TRUE(w.Ficha.FichaNova);

    // The on-screen keyboard types into the field that had the focus.
    w.btTeclado->click();
    EXPECT_TRUE(w.Teclado->isVisible());
    w.Cartao->EcrTxt[0]->setFocus();
    QApplication::processEvents();
    emit w.Teclado->OnCaracter(QStringLiteral("Z"));
    EXPECT_EQ(w.Cartao->EcrTxt[0]->text(), QStringLiteral("Z"));
    EXPECT_TRUE(w.Ficha.DadosAlterados);
    kvtest::gravaEcra(&w, QStringLiteral("frmKVClienteNew_teclado"));
    emit w.Teclado->OnHide();
    EXPECT_FALSE(w.Teclado->isVisible());

    // The older screen: F5 reloads the list while it is shown, Enter on the list opens the card.
    frmKVCliente v(connectionString());
    v.show();
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, IdPais) VALUES ('C4', 'Quarto', 0)"));
    QTest::keyClick(&v, Qt::Key_F5);
    EXPECT_EQ(v.GridDados->LinhasCount(), 3);
    QTest::keyClick(&v, Qt::Key_PageDown);
    v.GridDados->setFocus();
    QTest::keyClick(v.GridDados, Qt::Key_Return);
    EXPECT_EQ(v.Paginas->currentIndex(), 1);
    EXPECT_EQ(v.Cartao->EcrCodigo->text(), QStringLiteral("C2"));
}

// The row buttons under the newer screen's list move it without the toolbar; the card follows.
TEST_P(FichaClientesEcraTest, BotoesDeMovimentoDaLista)
{
    frmKVClienteNew w(connectionString());
    ASSERT_NE(w.frMovLista, nullptr);
    EXPECT_TRUE(w.TBar->isHidden());
    const std::pair<int, const char*> passos[] = {{3, "C2"}, {0, "C1"}, {2, "C2"}, {2, "C2"}, {1, "C1"}, {1, "C1"}};
    for (const auto& [botao, codigo] : passos) {
        w.Botaox[botao]->click();
        EXPECT_EQ(w.Cartao->EcrCodigo->text(), QString::fromLatin1(codigo)) << "button " << botao;
        EXPECT_EQ(w.Cartao->EcrTxt[0]->text(), w.GridDados->TextoCelula(w.GridDados->Row(), QStringLiteral("NomeEntidade")));
    }
    EXPECT_FALSE(w.Ficha.DadosAlterados) << "moving fills the card, it changes nothing";
    // The station's button look keeps each button's text and gives the pictures' tags.
    const char* const tags[] = {"TOP", "", "DOWN", "BOTTOM", "GRAVAR", "ANULAR", "NOVO", "SAIR"};
    const char* const textos[] = {"|<", "<", ">", ">|", "Gravar", "Anular", "Novo", "Sair"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w.Botaox[i]->Tag(), QString::fromLatin1(tags[i]));
        const QString texto = w.Botaox[i]->Caption().isEmpty() ? w.Botaox[i]->elementText(widgets::BtnEnh::Valor) : w.Botaox[i]->Caption();
        EXPECT_EQ(texto, QString::fromLatin1(textos[i]));
    }
    frmKVCliente v(connectionString());
    EXPECT_EQ(v.Botaox[0], nullptr) << "the older screen moves through its toolbar";
}

// The card's modes set its buttons; while a stored customer has changes (or a code change
// is asked) the newer screen's list cannot be used, so another row cannot drop them.
TEST_P(FichaClientesEcraTest, ModosDaFichaEListaCoberta)
{
    frmKVClienteNew w(connectionString());
    w.show();
    struct Estado { int modo; bool gravar, anular, novo, codigo, lista, campos = true; };
    auto confere = [&](const Estado& e, const char* onde) {
        EXPECT_EQ(w.Cartao->EcrTxt[0]->isEnabled(), e.campos) << onde;
        EXPECT_EQ(w.Cartao->EcrCombo[0]->isEnabled(), e.campos) << onde;
        EXPECT_EQ(w.Cartao->EcrFlag[0]->isEnabled(), e.campos) << onde;
        // The status image and the list's cover show together, exactly when the list is off.
        EXPECT_EQ(w.Cartao->ImgStatus->isVisible(), !e.lista) << onde;
        EXPECT_EQ(w.Star1->isVisible(), !e.lista) << onde;
        if (w.Star1->isVisible()) {
            EXPECT_EQ(w.Star1->geometry(), w.FrGrid->rect()) << onde;
        }
        EXPECT_EQ(w.Modo, e.modo) << onde;
        EXPECT_EQ(w.Botaox[4]->isEnabled(), e.gravar) << onde;
        EXPECT_EQ(w.Botaox[5]->isEnabled(), e.anular) << onde;
        EXPECT_EQ(w.Botaox[6]->isEnabled(), e.novo) << onde;
        EXPECT_TRUE(w.Botaox[7]->isEnabled()) << onde;
        EXPECT_EQ(w.Cartao->EcrCodigo->isEnabled(), e.codigo) << onde;
        EXPECT_EQ(w.FrGrid->isEnabled(), e.lista) << onde;
    };
    const Estado mostrado{3, false, false, true, true, true};
    confere(mostrado, "shown");
    w.Cartao->EcrTxt[2]->setFocus();
    QTest::keyClicks(w.Cartao->EcrTxt[2], QStringLiteral("Braga"));
    confere({1, true, true, false, false, false}, "changed");
    kvtest::gravaEcra(&w, QStringLiteral("frmKVClienteNew_alterada"));
    w.Botaox[5]->click();
    confere(mostrado, "cancelled");
    EXPECT_TRUE(w.Cartao->EcrTxt[2]->text().isEmpty()) << "the change dropped";
    QTest::mouseClick(w.Cartao->lblCodigo, Qt::LeftButton);
    confere({2, true, true, false, true, false, false}, "code change");
    w.Botaox[5]->click();
    confere(mostrado, "code change cancelled");
    w.Botaox[6]->click();
    confere({4, false, true, false, true, true, false}, "new card");
    kvtest::gravaEcra(&w, QStringLiteral("frmKVClienteNew_nova"));
    // Its code typed: fields open, nothing acts until the code is looked up.
    QTest::keyClicks(w.Cartao->EcrCodigo, QStringLiteral("N7"));
    confere({5, false, false, false, true, false}, "code typed on a new card");
    QTest::keyClick(w.Cartao->EcrCodigo, Qt::Key_Return);
    confere({6, true, true, false, true, true}, "new customer");
    w.Botaox[5]->click();
    // Typing a code on a stored customer keeps its box open until it is looked up.
    w.SegueLinha = true;
    w.MoverLista(3);
    confere(mostrado, "back on the list");
    w.Cartao->EcrCodigo->setFocus();
    w.Cartao->EcrCodigo->end(false);
    QTest::keyClicks(w.Cartao->EcrCodigo, QStringLiteral("2"));
    confere({5, false, false, false, true, false}, "code typed");
    QTest::keyClick(w.Cartao->EcrCodigo, Qt::Key_Return);
    EXPECT_TRUE(w.Ficha.FichaNova) << "C22 is stored nowhere";
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C22"));
    confere({6, true, true, false, true, true}, "typed code not found");
}

// Escape never closes: on a clean card it leads to "Sair", with changes to "Gravar", which
// Enter confirms; a typed code is looked up. A title click sorts the list, turned round on the
// next. F12 on the older screen switches between list and card, asking before dropping changes.
TEST_P(FichaClientesEcraTest, EscapeTitulosDaListaEF12)
{
    frmKVClienteNew w(connectionString());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    w.Cartao->EcrTxt[2]->setFocus();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.Botaox[7]);
    w.Cartao->EcrTxt[2]->setFocus();
    QTest::keyClicks(w.Cartao->EcrTxt[2], QStringLiteral("Braga"));
    ASSERT_TRUE(w.Ficha.DadosAlterados);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.Botaox[4]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(valor(QStringLiteral("SELECT LocaEntidade FROM Cliente WHERE CodEntidade = 'C1'")), QStringLiteral("Braga")) << "Enter confirms Gravar";
    EXPECT_TRUE(w.isVisible());
    // A typed code: Escape looks it up.
    w.Cartao->EcrCodigo->setFocus();
    w.Cartao->EcrCodigo->selectAll();
    QTest::keyClicks(w.Cartao->EcrCodigo, QStringLiteral("C2"));
    QTest::keyClick(w.Cartao->EcrCodigo, Qt::Key_Escape);
    EXPECT_EQ(w.Cartao->EcrTxt[0]->text(), QStringLiteral("Café Ouro, Lda"));
    EXPECT_FALSE(w.Ficha.DadosAlterados);

    // Title clicks: the code (sorted ascending at opening) turns descending; the name sorts
    // ascending, then descending.
    auto primeiro = [&] { return w.GridDados->TextoCelula(0, QStringLiteral("CodEntidade")); };
    ASSERT_EQ(primeiro(), QStringLiteral("C1"));
    emit w.GridDados->CabecalhoColunaClick(w.GridDados->Coluna(QStringLiteral("CodEntidade"))->Indice);
    EXPECT_EQ(primeiro(), QStringLiteral("C2"));
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, IdPais) VALUES ('C0', 'Zeferino', 0)"));
    w.CarregaLista(false);
    const int nome = w.GridDados->Coluna(QStringLiteral("NomeEntidade"))->Indice;
    emit w.GridDados->CabecalhoColunaClick(nome);
    EXPECT_EQ(primeiro(), QStringLiteral("C2")) << "Café before Maria and Zeferino";
    emit w.GridDados->CabecalhoColunaClick(nome);
    EXPECT_EQ(primeiro(), QStringLiteral("C0"));
    emit w.GridDados->CabecalhoColunaClick(nome);
    EXPECT_EQ(primeiro(), QStringLiteral("C2"));

    // The older screen's F12.
    frmKVCliente v(connectionString());
    v.show();
    ASSERT_EQ(v.Paginas->currentIndex(), 0);
    QTest::keyClick(&v, Qt::Key_F12);
    EXPECT_EQ(v.Paginas->currentIndex(), 1);
    v.Cartao->EcrTxt[2]->setText(QStringLiteral("Porto"));
    emit v.Cartao->Alterado();
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(2);
    QTest::keyClick(&v, Qt::Key_F12);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Alterações de dados não estão gravadas. \rDeseja Continuar ?")});
    EXPECT_EQ(v.Paginas->currentIndex(), 1) << "Cancel keeps the card and its change";
    EXPECT_EQ(v.Cartao->EcrTxt[2]->text(), QStringLiteral("Porto"));
    kvtest::dialogs().answer(1);
    QTest::keyClick(&v, Qt::Key_F12);
    EXPECT_EQ(v.Paginas->currentIndex(), 0);

    // The older screen's keys for each side; an empty list leaves its grid keys off.
    auto ligadas = [&] {
        QStringList l;
        for (const char* k : {"GRAVAR", "ANULAR", "NOVO", "FICHA", "LISTAR", "REFRESCAR", "OPGRELHA", "LAYOUT", "MOVETOP"})
            if (v.Teclas[QString::fromLatin1(k)]->isEnabled()) l << QString::fromLatin1(k);
        return l.join(u' ');
    };
    EXPECT_EQ(ligadas(), QStringLiteral("NOVO FICHA REFRESCAR OPGRELHA LAYOUT MOVETOP"));
    QTest::keyClick(&v, Qt::Key_F12);
    EXPECT_EQ(ligadas(), QStringLiteral("NOVO FICHA LISTAR MOVETOP"));
    v.Cartao->EcrTxt[2]->setFocus();
    QTest::keyClicks(v.Cartao->EcrTxt[2], QStringLiteral("x"));
    EXPECT_EQ(ligadas(), QStringLiteral("GRAVAR ANULAR FICHA LISTAR MOVETOP"));
    v.Botaox[5]->click();
    QTest::keyClick(&v, Qt::Key_F12);
    exec(QStringLiteral("DELETE FROM Cliente"));
    v.Teclas[QStringLiteral("REFRESCAR")]->click();
    EXPECT_EQ(ligadas(), QStringLiteral("NOVO FICHA REFRESCAR"));
}

// The newer screen's toolbar: hidden at opening; a clerk's click on a title does nothing, a
// supervisor's shows it and the next hides it; "Fechar" hides it and leaves the screen open.
// The keys move and reload the list; the menu's entries open their dialogs on the list.
TEST_P(FichaClientesEcraTest, BarraDaListaEMenuDaGrelha)
{
    frmKVClienteNew w(connectionString());
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.TBar->isVisible());
    QTest::mouseClick(w.lblTitulo[0], Qt::LeftButton);
    EXPECT_FALSE(w.TBar->isVisible()) << "not a supervisor";
    users::userFact().Supervisor = true;
    QTest::mouseClick(w.lblTitulo[1], Qt::LeftButton);
    EXPECT_TRUE(w.TBar->isVisible());
    verifica(w, QStringLiteral("frmKVClienteNew_barra"));
    QStringList menu;
    for (QAction* a : w.MenuGrelha->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Colunas/Vista"), QStringLiteral("Grupos (Sim/Não)"), QStringLiteral("____________________"),
                                 QStringLiteral("Procurar"), QStringLiteral("Ordenar"), QStringLiteral("____________________"), QStringLiteral("Filtrar")}));
    EXPECT_EQ(w.Teclas[QStringLiteral("OPGRELHA")]->toolTip(), QStringLiteral("Operações na Grelha"));

    w.Teclas[QStringLiteral("MOVEBOTTOM")]->click();
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C2"));
    w.Teclas[QStringLiteral("MOVETOP")]->click();
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C1"));
    exec(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, IdPais) VALUES ('C4', 'Quarto', 0)"));
    w.Teclas[QStringLiteral("REFRESCAR")]->click();
    EXPECT_EQ(w.GridDados->LinhasCount(), 3);

    kvtest::servicos().calls.clear();
    for (QAction* a : w.MenuGrelha->actions())
        if (!a->objectName().isEmpty() && a->objectName() != u"AGRUPAR") a->trigger();
    w.Teclas[QStringLiteral("LAYOUT")]->click();
    EXPECT_EQ(kvtest::servicos().calls,
              (QStringList{QStringLiteral("executaJanela widgets::frm2004VerColunas"), QStringLiteral("executaJanela widgets::frm2004Procurar"),
                           QStringLiteral("executaJanela widgets::frm2004Chaves"), QStringLiteral("executaJanela frm2004Filtrar"),
                           QStringLiteral("executaJanela widgets::frm2004Layout")}));

    // A column that groups the list leaves the grid, and comes back when it no longer does.
    const int zona = 10; // CodZona
    ASSERT_FALSE(w.GridDados->isColumnHidden(zona));
    w.GridDados->Definicoes().ChavesGrupo = {widgets::ChaveVista{zona + 1, 1}};
    w.GridDados->Aplica();
    EXPECT_TRUE(w.GridDados->isColumnHidden(zona));
    w.Teclas[QStringLiteral("OPGRELHA")]->menu()->actions()[1]->trigger(); // "Grupos (Sim/Não)": grouping off
    EXPECT_TRUE(w.GridDados->Definicoes().ChavesGrupo.isEmpty());
    EXPECT_FALSE(w.GridDados->isColumnHidden(zona));

    w.Teclas[QStringLiteral("SAIR")]->click();
    EXPECT_FALSE(w.TBar->isVisible());
    EXPECT_TRUE(w.isVisible());
}

// The list's print and preview keys, as the product file's: the preview shows a line a
// listed customer and "Pag. 1/1"; print goes through the print dialog (none here: refused).
TEST_P(FichaClientesEcraTest, PrevisaoEImpressaoDaLista)
{
    frmKVClienteNew w(connectionString());
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.GridDados->LinhasDados(), 2);
    report::Relatorio rel;
    ListaGrelhaRelatorio::Monta(rel, *w.GridDados, QStringLiteral("LISTA DE CLIENTES"));
    ASSERT_TRUE(kvtest::feito(rel.Run()));
    ASSERT_EQ(rel.PageCount(), 1);
    QStringList linhas;
    for (const auto& l : report::Exportacao::Linhas(rel, 0)) {
        QString junto;
        for (const auto& c : l.celulas) junto += c.texto.trimmed() + u' ';
        linhas << junto;
    }
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("Maria Sá"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Café Ouro, Lda"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Esquecido"))) << "only the listed customers";
    EXPECT_TRUE(texto.contains(QStringLiteral("Pag."))) << texto.toStdString();

    int vistas = 0, pagina = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* v = qobject_cast<report::frmVisualizador*>(&j)) {
            ++vistas;
            pagina = v->procura(QStringLiteral("Café Ouro"));
        }
        return int(QDialog::Rejected);
    };
    w.Ferramenta(QStringLiteral("PREVIEW"));
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(pagina, 1);
}

// The older screen: its toolbar always shown; the grid operations do nothing on the card;
// "Lista" asks before leaving a changed card (Cancel stays), "Ficha" never asks; "Ligar
// Teclado" shows and hides the keyboard; "Fechar" closes the screen.
TEST_P(FichaClientesEcraTest, EcraAntigoBarraPerguntaAntesDaLista)
{
    frmKVCliente v(connectionString());
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(v.TBar->isVisible());
    v.GridDados->selectRow(1);
    v.Teclas[QStringLiteral("FICHA")]->click();
    ASSERT_EQ(v.Paginas->currentIndex(), 1);
    verifica(v, QStringLiteral("frmKVCliente_barra"));
    kvtest::servicos().calls.clear();
    for (QAction* a : v.MenuGrelha->actions()) a->trigger();
    v.Teclas[QStringLiteral("LAYOUT")]->click();
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty()) << kvtest::servicos().calls.join(u'|').toStdString();

    v.Cartao->EcrTxt[2]->setText(QStringLiteral("Guimarães"));
    emit v.Cartao->Alterado();
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(2);
    v.Teclas[QStringLiteral("LISTAR")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 1) << "Cancel keeps the card";
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Alteração de dados não estão gravadas.\rDeseja Continuar ?")});
    kvtest::dialogs().answer(1);
    v.Teclas[QStringLiteral("LISTAR")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 0);
    kvtest::dialogs().clear();
    v.Teclas[QStringLiteral("FICHA")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 1);
    v.Cartao->EcrTxt[2]->setText(QStringLiteral("Braga"));
    emit v.Cartao->Alterado();
    v.Teclas[QStringLiteral("FICHA")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 0);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());

    v.Teclas[QStringLiteral("TECLA")]->click();
    EXPECT_TRUE(v.Teclado->isVisible());
    v.Teclas[QStringLiteral("TECLA")]->click();
    EXPECT_FALSE(v.Teclado->isVisible());
    v.Teclas[QStringLiteral("SAIR")]->click();
    EXPECT_FALSE(v.isVisible());
}

// A letter typed on the on-screen keyboard while the code field was the last focused opens
// the code dialog and types nothing; the code confirmed there is looked up. Cancelling leaves
// the field. The delete-all key clears a card field but not the search text.
TEST_P(FichaClientesEcraTest, TecladoNoCodigoAbreODialogoDoCodigo)
{
    frmKVClienteNew w(connectionString());
    w.resize(800, 600);
    w.show();
    w.Teclado->show();
    w.Cartao->EcrCodigo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.UltimoControlo(), w.Cartao->EcrCodigo);
    QString titulo, campo, inicial;
    kvtest::quandoModal([&](QWidget* d) {
        auto& k = widgets::frmVerTeclado::instancia();
        titulo = k.Titulo;
        campo = k.lblCampo()->text();
        inicial = k.EcrNome()->text();
        for (const QSize s : {QSize(800, 600), QSize(1280, 900)}) {
            EXPECT_LE(d->width(), s.width());
            EXPECT_LE(d->height(), s.height());
            kvtest::gravaEcra(d, QStringLiteral("frmKVClienteNew_codigo") + (s.width() == 800 ? QString() : QStringLiteral("_grande")));
        }
        k.EcrNome()->setText(QStringLiteral("C2"));
        k.BotaoOK()->click();
    });
    emit w.Teclado->OnCaracter(QStringLiteral("X"));
    EXPECT_EQ(titulo, QStringLiteral("Digitar Código do Cliente"));
    EXPECT_EQ(campo, QStringLiteral("Código:"));
    EXPECT_EQ(inicial, QStringLiteral("C1"));
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C2"));
    EXPECT_EQ(w.Ficha.EcrCodigo, QStringLiteral("C2"));
    EXPECT_GT(w.Ficha.IdEntidadeFicha, 0);
    EXPECT_TRUE(w.Teclado->isVisible()) << "the keyboard comes back";
    // Cancelled: the field as it was.
    kvtest::quandoModal([](QWidget*) { widgets::frmVerTeclado::instancia().BotaoCancel()->click(); });
    w.Cartao->btCodigo->click();
    EXPECT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C2"));

    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    w.TxtPesq->setText(QStringLiteral("Maria"));
    w.TxtPesq->setFocus();
    QApplication::processEvents();
    emit w.Teclado->OnDeleteAll();
    EXPECT_EQ(w.TxtPesq->text(), QStringLiteral("Maria"));
    w.Cartao->EcrTxt[0]->setFocus();
    QApplication::processEvents();
    emit w.Teclado->OnDeleteAll();
    EXPECT_TRUE(w.Cartao->EcrTxt[0]->text().isEmpty());
    EXPECT_TRUE(w.Ficha.DadosAlterados);
}


// A click on "Código :" on a stored customer leaves only the code box editable; a code
// another customer holds is refused, a free one renames the customer on saving (same row);
// on a new card the click does nothing.
TEST_P(FichaClientesEcraTest, AlterarCodigoDoClienteMostrado)
{
    frmKVClienteNew w(connectionString());
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.Cartao->EcrCodigo->text(), QStringLiteral("C1"));
    const QString id = valor(QStringLiteral("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'C1'"));
    QTest::mouseClick(w.Cartao->lblCodigo, Qt::LeftButton);
    EXPECT_TRUE(w.Ficha.PedidoAlterarCodigo);
    EXPECT_FALSE(w.Cartao->EcrTxt[0]->isEnabled());
    EXPECT_TRUE(w.Cartao->EcrCodigo->isEnabled());
    EXPECT_TRUE(w.Botaox[4]->isEnabled());
    kvtest::dialogs().clear();
    w.Cartao->EcrCodigo->setText(QStringLiteral("C2"));
    w.Cartao->EcrCodigo->setModified(true);
    emit w.Cartao->EcrCodigo->editingFinished();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Novo código ja está afecto a outro registo.")});
    EXPECT_EQ(w.Ficha.IdEntidadeFicha, id.toLongLong()) << "the card still shows its customer";
    w.Cartao->EcrCodigo->setText(QStringLiteral("C9"));
    w.Cartao->EcrCodigo->setModified(true);
    emit w.Cartao->EcrCodigo->editingFinished();
    w.Botaox[4]->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT CodEntidade FROM Cliente WHERE IdEntidade = %1").arg(id)), QStringLiteral("C9"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE CodEntidade = 'C1'")), QStringLiteral("0"));
    EXPECT_FALSE(w.Ficha.PedidoAlterarCodigo);
    EXPECT_TRUE(w.Cartao->EcrTxt[0]->isEnabled());
    // A new card: nothing to rename.
    w.Botaox[6]->click();
    QTest::mouseClick(w.Cartao->lblCodigo, Qt::LeftButton);
    EXPECT_FALSE(w.Ficha.PedidoAlterarCodigo);
    EXPECT_EQ(w.Modo, 4);
    EXPECT_TRUE(w.Cartao->EcrCodigo->isEnabled());
}


// The older screen's button bar: "Ficha" shows the card, "Alterar Código" asks for a code
// change on a stored customer, "Consulta" asks before leaving a changed card, "Grupos" opens
// the grouping dialog only with rows in the list.
TEST_P(FichaClientesEcraTest, EcraAntigoBarraDeBotoes)
{
    frmKVCliente v(connectionString());
    v.show();
    QApplication::processEvents();
    ASSERT_NE(v.BTBar, nullptr);
    verifica(v, QStringLiteral("frmKVCliente_btbar"));
    kvtest::servicos().calls.clear();
    v.ItensBarra[QStringLiteral("GRUPO")]->click();
    EXPECT_EQ(kvtest::servicos().calls, QStringList{QStringLiteral("executaJanela widgets::frm2004Chaves")});
    v.ItensBarra[QStringLiteral("FICHA")]->click();
    ASSERT_EQ(v.Paginas->currentIndex(), 1);
    v.ItensBarra[QStringLiteral("FICHA")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 1) << "already on the card";
    v.ItensBarra[QStringLiteral("GERAL")]->click();
    EXPECT_TRUE(v.Ficha.PedidoAlterarCodigo);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(2);
    v.ItensBarra[QStringLiteral("LISTA")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 1);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Alteração de dados não estão gravadas.\rDeseja Continuar ?")});
    kvtest::dialogs().answer(1);
    v.ItensBarra[QStringLiteral("LISTA")]->click();
    EXPECT_EQ(v.Paginas->currentIndex(), 0);
    exec(QStringLiteral("DELETE FROM Cliente"));
    v.Teclas[QStringLiteral("REFRESCAR")]->click();
    kvtest::servicos().calls.clear();
    v.ItensBarra[QStringLiteral("GRUPO")]->click();
    EXPECT_TRUE(kvtest::servicos().calls.isEmpty()) << "an empty list";
}


// The commercial-information switch follows permission 514 whenever a stored customer is shown.
TEST_P(FichaClientesEcraTest, EditarInformacoesComerciaisSegueAPermissao)
{
    const QString antes = users::userFact().Propriedades;
    for (const bool pode : {false, true}) {
        QString p(600, u'0');
        if (pode) p[513] = u'1';
        users::userFact().Propriedades = p;
        frmKVClienteNew w(connectionString());
        w.Cartao->chkComercial->setChecked(true);
        w.MoverLista(3);
        EXPECT_EQ(w.Cartao->chkComercial->isEnabled(), pode);
        EXPECT_EQ(w.Cartao->chkComercial->isChecked(), pode) << "kept with the permission, cleared without";
    }
    users::userFact().Propriedades = antes;
}



} // namespace

// The older screen opens on an empty new card: only the code box, "Anular" and "Sair" act.
// A name filled in before the typed code is looked up makes a changed card, saved with that code.
TEST_P(FichaClientesEcraTest, EcraAntigoCartaoNovoGravadoComOCodigoDigitado)
{
    frmKVCliente w(connectionString());
    w.show();
    EXPECT_EQ(w.Modo, 4);
    EXPECT_FALSE(w.Cartao->EcrTxt[0]->isEnabled());
    EXPECT_FALSE(w.Botaox[4]->isEnabled());
    EXPECT_TRUE(w.Botaox[5]->isEnabled());
    // Its list comes first: "NOVO" turns to a new card.
    w.Ferramenta(QStringLiteral("NOVO"));
    ASSERT_TRUE(w.Ficha.FichaVisivel);
    EXPECT_EQ(w.Modo, 4);
    QTest::keyClicks(w.Cartao->EcrCodigo, QStringLiteral("A9"));
    EXPECT_EQ(w.Modo, 5);
    EXPECT_TRUE(w.Cartao->EcrTxt[0]->isEnabled());
    EXPECT_FALSE(w.Botaox[4]->isEnabled());
    w.Cartao->EcrTxt[0]->setText(QStringLiteral("Antiga, Lda"));
    emit w.Cartao->Alterado();
    EXPECT_EQ(w.Modo, 1);
    EXPECT_FALSE(w.Cartao->EcrCodigo->isEnabled());
    ASSERT_TRUE(w.Botaox[4]->isEnabled());
    w.Botaox[4]->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT NomeEntidade FROM Cliente WHERE CodEntidade = 'A9'")), QStringLiteral("Antiga, Lda"))
        << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(w.Modo, 3);
}
// Under the fiscal rule a locked tax number and country keep the card's colour while the
// other fields show the enabled colours; a disabled card shows the disabled colours on all.
// A nominal size larger than the screen maximises the window.
TEST_P(FichaClientesEcraTest, CoresDosCamposEPosicaoDaJanela)
{
    const bool antes = config::configBase().Circulado51000();
    config::configBase().setCirculado51000(true);
    {
        frmKVClienteNew w(connectionString());
        w.Ficha.NIFBloqueado = true;
        w.Modo = -1;
        w.DefineModo(3);
        const QColor base = QApplication::palette().color(QPalette::Base), face = QApplication::palette().color(QPalette::Button);
        EXPECT_TRUE(w.Cartao->EcrTxt[4]->isReadOnly());
        EXPECT_TRUE(w.Cartao->EcrTxt[4]->isEnabled()) << "it still takes the focus";
        EXPECT_FALSE(w.Cartao->EcrCombo[4]->isEnabled());
        EXPECT_EQ(w.Cartao->EcrTxt[4]->palette().color(QPalette::Base), w.Cartao->palette().color(QPalette::Window));
        EXPECT_EQ(w.Cartao->EcrTxt[0]->palette().color(QPalette::Base), base);
        w.DefineModo(4);
        for (QWidget* c : {static_cast<QWidget*>(w.Cartao->EcrTxt[0]), static_cast<QWidget*>(w.Cartao->EcrTxt[4]),
                           static_cast<QWidget*>(w.Cartao->EcrCombo[4])})
            EXPECT_EQ(c->palette().color(QPalette::Base), face) << c->metaObject()->className();
        w.Ficha.NIFBloqueado = false;
        w.DefineModo(3);
        EXPECT_FALSE(w.Cartao->EcrTxt[4]->isReadOnly());
        EXPECT_TRUE(w.Cartao->EcrCombo[4]->isEnabled());

        w.myWidth = 400;
        w.myHeight = 300;
        w.PosicionaJanela(false);
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.size(), QSize(400, 300));
        w.myWidth = 50000;
        w.PosicionaJanela(false);
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    }
    config::configBase().setCirculado51000(antes);
}

KV_ON_BOTH_ENGINES(FichaClientesEcraTest);
