#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "devices/ClsVisorCom.h"
#include "pos/clsMesas.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/ImagensRecolha.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/RecolhaTeste.h"
#include "print/ImpressorasDemo.h"
#include "support/Trabalhos.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "widgets/DVFrame.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBotoes.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>

using DV2004RotinasBase::Valores;

namespace {

using kvtest::EntradaPedidos;
using kvtest::pedidosM;

// The tables screen of the demo: the room's twelve tables on page 1 in the list order, the
// terrace on page 2, every table free with the free border colour.
TEST_P(EntradaPedidos, EcraDeMesasDaEstacaoDemo)
{
    ASSERT_EQ(sessao().CurrentSessao, 1);
    EXPECT_TRUE(f->frMesas->isVisible());
    EXPECT_EQ(f->EcrComboMesa->count(), 2);
    EXPECT_EQ(f->EcrComboMesa->itemText(0), "Sala");
    EXPECT_EQ(f->ObjMesas.TotalMesas(), 18);
    EXPECT_EQ(f->PaginaMesaActual, 1);
    EXPECT_EQ(f->EcrNumPagMesa->text(), "1 / 2");
    EXPECT_EQ(f->btGruposMesas->Text(), "Sala");
    EXPECT_TRUE(f->BtMesaSeg->isEnabled());
    EXPECT_FALSE(f->btMesaAnt->isEnabled());
    for (int i = 1; i <= 12; ++i) {
        const short b = botaoMesa(QString::number(i));
        ASSERT_EQ(b, i - 1);
        EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b), widgets::corTouch(1));
        EXPECT_TRUE(f->frBaseMesa->botao(b)->isVisible());
        EXPECT_TRUE(f->frBaseMesa->rect().contains(f->frBaseMesa->botao(b)->geometry()));
    }
    EXPECT_FALSE(f->frBaseMesa->BotaoVisible(12));
    // Same row, left to right.
    EXPECT_EQ(f->frBaseMesa->botao(0)->y(), f->frBaseMesa->botao(4)->y());
    EXPECT_LT(f->frBaseMesa->botao(0)->x(), f->frBaseMesa->botao(1)->x());
    EXPECT_GT(f->frBaseMesa->botao(5)->y(), f->frBaseMesa->botao(0)->y());
    kvtest::gravaEcra(f.get(), "pedidos-mesas");

    f->PaginaMesaSeguinte();
    EXPECT_EQ(f->PaginaMesaActual, 2);
    EXPECT_EQ(f->btGruposMesas->Text(), "Esplanada");
    EXPECT_EQ(f->EcrComboMesa->currentIndex(), 1);
    EXPECT_EQ(botaoMesa("E6"), 5);
    EXPECT_EQ(f->ObjMesas.TipoPreco(f->ObjMesas.PesquisaMesa("E01")), 2);
}

// The tables screen from the station's table plan: its pages and the tables the database
// knows. A plan without pages is told in the message box; a damaged one in the error box with
// its reason apart, and the screen lists no table of it.
TEST_P(EntradaPedidos, EcraDeMesasPeloPlano)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setDesenhoMesas(true);
    p.setFileDesenhoMesas(QStringLiteral("CFGPAG"));
    ASSERT_TRUE(p.EscreveDadosCFG());
    const QString plano = QDir(pasta).filePath("CFGPAG.TXT");
    auto escreve = [&](const QByteArray& b) {
        QFile x(plano);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
        x.write(b);
    };
    escreve("PAG=Varanda\r\nMESA=0000000090|0000000120|0000002265|0000000735|M02\r\n"
            "MESA=0000003000|0000000120|0000002265|0000000735|NAOHA\r\n");
    kvtest::dialogs().clear();
    f->ConfiguraPosto();
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(" | ").toStdString();
    ASSERT_EQ(f->EcrComboMesa->count(), 1);
    EXPECT_EQ(f->EcrComboMesa->itemText(0), "Varanda");
    EXPECT_EQ(f->ObjMesas.TotalMesas(), 1);
    EXPECT_GE(f->ObjMesas.PesquisaMesa("M02"), 0);

    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* tipo;
        QString mensagem;
    } const casos[] = {
        {"no pages", "", "msgbox", QStringLiteral("Não existem páginas de Mesas Configuradas.")},
        {"damaged", "PAG=Sala\r\nLARG=1e40\r\n", "error", QStringLiteral("Falha ao ler ficheiro ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escreve(c.conteudo);
        kvtest::dialogs().clear();
        f->ConfiguraPosto();
        ASSERT_FALSE(kvtest::dialogs().calls.empty());
        const auto& d = kvtest::dialogs().calls.front();
        EXPECT_EQ(d.kind, c.tipo);
        EXPECT_TRUE(d.message.startsWith(c.mensagem)) << d.message.toStdString();
        if (d.kind == u"error") { EXPECT_TRUE(d.description.contains("Número fora dos limites")) << d.description.toStdString(); }
        EXPECT_EQ(f->ObjMesas.TotalMesas(), 0);
    }
}

// Pick a table, press product keys (plain, again, with a quantity, a weighed product, a
// composite): the account grid and total follow every press, on screen and in the database.
TEST_P(EntradaPedidos, TeclasDeProdutoEnchemAContaDaMesa)
{
    ASSERT_EQ(sessao().CurrentSessao, 1);
    f->SeleccionaMesa(botaoMesa("3"));
    ASSERT_EQ(sessao().CurrentSessao, 2);
    EXPECT_TRUE(f->frFicha->isVisible());
    EXPECT_EQ(f->ObjMesas.MesaActual(), "M03");
    EXPECT_EQ(f->FundoMesaActual->texto(), "MESA 3");
    EXPECT_EQ(f->btGrupoFam->Text(), "Cafetaria");
    EXPECT_EQ(f->EcrNumPag->text(), QStringLiteral("1 / %1").arg(f->ObjEcraProduto.NumeroPaginas()));
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(f->Botao[2]->isEnabled());

    prime("Café");
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("0.80"));
    EXPECT_EQ(celula(0, "DescProduto"), "Café expresso");
    EXPECT_TRUE(f->Botao[2]->isEnabled());
    // Kitchen orders wait for the operator: the print keys light up.
    EXPECT_EQ(celula(0, "StatusLinPM"), "Enviar");
    EXPECT_TRUE(f->BtImp[0]->isEnabled());

    prime("Café"); // a press never merges into an existing line
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(f->LerTotal(0), pedidosM("1.60"));

    // With the quantity screen on, the operator types 3.
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(false);
    int dialogos = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_EQ(q->MyTitle, "Galão");
        q->MostraEcra(); // as the screen does when it shows
        q->Caracter("3");
        q->AceitarValores(false);
        return 1;
    };
    prime("Galão");
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(linhas(), 3);
    EXPECT_EQ(celula(2, "QtArtLinPM"), platform::Format(Currency(3), config::configBase().QuantidadeFormato));
    EXPECT_EQ(f->LerTotal(0), pedidosM("5.80"));
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(true);

    // A weighed product always asks: 0,350 kg of cheese at 9.90 / kg, still to be confirmed.
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_TRUE(q->QtProvisoria);
        q->MostraEcra();
        for (const char* c : {"0", ".", "3", "5", "0"}) q->Caracter(QString::fromLatin1(c));
        q->AceitarValores(false);
        return 1;
    };
    grupo("Charcutaria");
    prime("Queijo flamengo");
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(linhas(), 4);
    EXPECT_EQ(f->LerTotal(0), pedidosM("9.27")); // 5.80 + 3.465 -> 9.27 (rounded at the total)
    EXPECT_FALSE(f->Botao[2]->isEnabled()); // a quantity to confirm holds the payment

    // The breakfast menu goes in as its three components at their VAT-inclusive prices.
    grupo("Cafetaria");
    prime("Pequeno-almoço");
    EXPECT_EQ(linhas(), 7);
    EXPECT_EQ(celula(4, "RefArtLinPM"), "CAF001");
    EXPECT_EQ(celula(5, "RefArtLinPM"), "PAS001");
    EXPECT_EQ(celula(6, "RefArtLinPM"), "BEB002");
    EXPECT_EQ(f->LerTotal(0), pedidosM("13.77")); // + 0.80 + 1.20 + 2.50

    // The database holds what the screen shows.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03'").toInt(), 7);
    EXPECT_EQ(totalBD("M03"), pedidosM("13.765"));
    kvtest::gravaEcra(f.get(), "pedidos-conta");

    // Back on the tables screen the table shows its total and the occupied colour... once
    // another table is current; the current one keeps colour 2.
    f->AlternaMesasProdutos();
    ASSERT_EQ(sessao().CurrentSessao, 1);
    const short b3 = botaoMesa("3");
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b3), widgets::corTouch(2));
    // The button shows the account's total as the sale screen does (line by line).
    EXPECT_EQ(f->ObjMesas.valor(f->ObjMesas.PesquisaMesa("M03")), pedidosM("13.77"));
    f->SeleccionaMesa(botaoMesa("4"));
    f->AlternaMesasProdutos();
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(b3), widgets::corTouch(3));
    kvtest::gravaEcra(f.get(), "pedidos-mesas-ocupadas");
}

// A weighed quantity (0,250) reads whole in the account, on one line, as ordered and once the
// account is read again.
TEST_P(EntradaPedidos, QuantidadePesadaLeSeInteira)
{
    f->SeleccionaMesa(botaoMesa("3"));
    prime("Café");
    ASSERT_EQ(linhas(), 1);
    exec("UPDATE MesaPedidoLinha SET QtArtLinPM = 0.25 WHERE CodMesa = 'M03'");
    f->CarregaContaMesa(f->ObjMesas.MesaActual(), false, true);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(celula(0, "QtArtLinPM"), QStringLiteral("0,250"));
    int coluna = -1;
    for (int c = 0; c < f->GridPag->columnCount(); ++c)
        if (f->GridPag->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == u"QtArtLinPM") coluna = c;
    ASSERT_GE(coluna, 0);
    EXPECT_FALSE(f->GridPag->wordWrap()) << "a number broken over two lines";
    const QFontMetrics fm(f->GridPag->font());
    EXPECT_GE(f->GridPag->columnWidth(coluna), fm.horizontalAdvance(QStringLiteral("0,250")) + 6) << "the quantity cut";
    // Waiting for its confirmation the line is drawn in bold: its figures still whole, read
    // again or resized (at 1024x768 the account panel squeezes the columns).
    exec("UPDATE MesaPedidoLinha SET OkLinPM = 1 WHERE CodMesa = 'M03'");
    f->CarregaContaMesa(f->ObjMesas.MesaActual(), false, true);
    const auto cortadas = [&] {
        QStringList r;
        const int margem = f->GridPag->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f->GridPag) + 1;
        for (int c = 0; c < f->GridPag->columnCount(); ++c) {
            const QTableWidgetItem* it = f->GridPag->item(0, c);
            if (f->GridPag->isColumnHidden(c) || !it || !(it->textAlignment() & Qt::AlignRight)) continue;
            const QFontMetrics m(it->font());
            if (m.elidedText(it->text(), Qt::ElideRight, f->GridPag->columnWidth(c) - 2 * margem) != it->text()) r << it->text();
        }
        return r;
    };
    ASSERT_TRUE(f->GridPag->item(0, coluna)->font().bold());
    EXPECT_TRUE(cortadas().isEmpty()) << cortadas().join(u'|').toStdString();
    f->GridPag->resize(f->GridPag->width() - 40, f->GridPag->height()); // the viewport's resize squeezes the columns again
    EXPECT_TRUE(cortadas().isEmpty()) << "squeezed: " << cortadas().join(u'|').toStdString();
    kvtest::gravaEcra(f.get(), "pedidos-linha-a-confirmar");
}

// The refusals of a key press: no table, a blocked table, a sold-out product.
// A product key adds its line's row to the grid; the grid then reads as a reload of the
// whole account would show it. A line another sale point ordered meanwhile (or removed) is
// not missed: the account is read whole then.
TEST_P(EntradaPedidos, TeclaDeProdutoJuntaALinhaComoAContaInteira)
{
    f->SeleccionaMesa(botaoMesa("3"));
    const auto grelha = [&] {
        QStringList t;
        for (int r = 0; r < f->GridPag->rowCount(); ++r)
            for (int c = 0; c < f->GridPag->columnCount(); ++c)
                t << f->GridPag->item(r, c)->text() + u'|' + f->GridPag->item(r, c)->data(Qt::UserRole).toString();
        return t;
    };
    const auto comoRecarregada = [&] {
        const QStringList vista = grelha();
        const Currency total = f->LerTotal(0);
        f->CarregaContaMesa(f->ObjMesas.MesaActual(), false, true);
        EXPECT_EQ(vista, grelha());
        EXPECT_EQ(total, f->LerTotal(0));
    };
    // Whether the key read the whole account.
    const auto leuAConta = [&](const QString& tecla) {
        db::FaultInjection::failNth(1 << 30); // counts the statements, never fires
        prime(tecla);
        const QStringList vistas = db::FaultInjection::seen();
        db::FaultInjection::clear();
        return vistas.filter(QStringLiteral("WHERE MPL.CodMesa")).filter(QStringLiteral("DescProduto")).size() > 0;
    };
    prime("Café");
    EXPECT_FALSE(leuAConta("Galão"));
    EXPECT_EQ(linhas(), 2);
    comoRecarregada();
    EXPECT_EQ(f->GridPag->currentRow(), 1);
    // Another sale point orders on the same table, then removes the first line.
    db::Connection outro(connectionString());
    ASSERT_EQ(outro.Execute(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM) "
                                           "SELECT CodMesa, RefArtLinPM, 1, PvpArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M03' AND IdLinPM = "
                                           "(SELECT MIN(IdLinPM) FROM MesaPedidoLinha WHERE CodMesa = 'M03')")),
              1);
    EXPECT_TRUE(leuAConta("Café"));
    EXPECT_EQ(linhas(), 4);
    comoRecarregada();
    ASSERT_EQ(outro.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = (SELECT MIN(IdLinPM) FROM MesaPedidoLinha WHERE CodMesa = 'M03')")), 1);
    ASSERT_EQ(outro.Execute(QStringLiteral("INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM) "
                                           "SELECT CodMesa, RefArtLinPM, 1, PvpArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M03' AND IdLinPM = "
                                           "(SELECT MAX(IdLinPM) FROM MesaPedidoLinha WHERE CodMesa = 'M03')")),
              1);
    EXPECT_TRUE(leuAConta("Galão"));
    EXPECT_EQ(linhas(), 5);
    comoRecarregada();
    EXPECT_EQ(f->LerTotal(0), totalBD(QStringLiteral("M03")));
}

TEST_P(EntradaPedidos, RecusasDaTeclaDeProduto)
{
    f->MostraEcraProdutos();
    kvtest::dialogs().clear();
    prime("Café");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"TEM DE SELECCIONAR MESA"});

    exec("UPDATE Produto SET InopProduto = 1 WHERE RefProduto = 'CAF001'");
    f->AlternaMesasProdutos();
    f->SeleccionaMesa(botaoMesa("1"));
    kvtest::dialogs().clear();
    prime("Café");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"PRODUTO BLOQUEADO"});
    EXPECT_EQ(linhas(), 0);
    // The key now wears the sold-out mark.
    EXPECT_TRUE(f->frBase->BotaoBordasVisible(teclaProduto("Café")));

    // A table closed by the operator takes no lines.
    f->AlternaBloqueioMesa();
    kvtest::dialogs().clear();
    prime("Galão");
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"MESA BLOQUEADA PELO UTILIZADOR"});
    f->AlternaBloqueioMesa();
    prime("Galão");
    EXPECT_EQ(linhas(), 1);
}

// A plain key against what another station set since the last press: the sold-out mark (sold
// with right 325, the key wearing the mark) and the sale document's limit on the line, at and
// above it and with the limit switched off. On PostgreSQL a key that goes in is one statement,
// and the grid shows what a reload would.
TEST_P(EntradaPedidos, TeclaSimplesLeOQueOutroPostoMudou)
{
    f->SeleccionaMesa(botaoMesa("2"));
    const int tipo = clsVunkeCfg::instancia().CfgPosto().DocID();
    db::Connection outro(connectionString());
    struct Caso {
        const char* nome;
        const char* sql; // run by the other station before the press ("" none)
        bool vendeEsgotado;
        const char* mensagem; // "" the line goes in
    };
    const Caso casos[] = {
        {"livre", "", false, ""},
        {"esgotado", "UPDATE Produto SET InopProduto = 1 WHERE RefProduto = 'CAF001'", false, "PRODUTO BLOQUEADO"},
        {"esgotado com 325", "", true, ""},
        {"de volta", "UPDATE Produto SET InopProduto = 0 WHERE RefProduto = 'CAF001'", false, ""},
        {"no limite", "UPDATE TipoDocumento SET VMaxTipoDoc = 0.80 WHERE IdTipoDoc = %1", false, ""},
        {"acima do limite", "UPDATE TipoDocumento SET VMaxTipoDoc = 0.79 WHERE IdTipoDoc = %1", false,
         "Valor fora dos limites definidos para este documento"},
        {"limite desligado", "UPDATE TipoDocumento SET Extra3Doc = SUBSTR(Extra3Doc, 1, 30) || '0' || SUBSTR(Extra3Doc, 32) WHERE IdTipoDoc = %1", false, ""},
    };
    ASSERT_NO_FATAL_FAILURE(limitaDocumento(100));
    int esperadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A type's limits are changed by the owner (PostgreSQL: no sale login writes a type).
        db::Connection& quem = QString::fromLatin1(c.sql).contains(QLatin1String("TipoDocumento")) ? cnDono() : outro;
        if (*c.sql) { ASSERT_GE(quem.Execute(QString::fromLatin1(c.sql).arg(tipo)), 1) << quem.lastError().toStdString(); }
        users::userFact().Propriedades[325 - 1] = c.vendeEsgotado ? u'1' : u'0';
        kvtest::dialogs().clear();
        db::FaultInjection::failNth(1 << 30); // counts the statements, never fires
        prime("Café");
        const int instrucoes = db::FaultInjection::counted();
        db::FaultInjection::clear();
        EXPECT_EQ(kvtest::dialogs().messages(), *c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        if (!*c.mensagem) ++esperadas;
        EXPECT_EQ(linhas(), esperadas);
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M02'").toInt(), esperadas);
        EXPECT_EQ(f->frBase->BotaoBordasVisible(teclaProduto("Café")), c.vendeEsgotado || qstrcmp(c.nome, "esgotado") == 0);
        if (engine() == db::Engine::PostgreSQL && !*c.mensagem && qstrcmp(c.nome, "limite desligado") != 0) {
            EXPECT_EQ(instrucoes, 1);
        }
    }
    const Currency total = f->LerTotal(0);
    const int linhasAntes = linhas();
    f->CarregaContaMesa(f->ObjMesas.MesaActual(), false, true);
    EXPECT_EQ(linhas(), linhasAntes);
    EXPECT_EQ(f->LerTotal(0), total);
    EXPECT_EQ(total, totalBD(QStringLiteral("M02")));
}

// Kitchen orders: on demand at the demo station (the print key sends every waiting line to its
// place and the lines are marked sent), at once when orders are automatic.
TEST_P(EntradaPedidos, PedidosDeCozinha)
{
    f->SeleccionaMesa(botaoMesa("5"));
    prime("Café");  // bar
    grupo("Pastelaria");
    prime("Torrada"); // kitchen
    prime("Pastel de nata"); // no print place
    ASSERT_EQ(linhas(), 3);
    EXPECT_EQ(celula(2, "StatusLinPM"), "");
    EXPECT_TRUE(f->BtImp[0]->isEnabled());
    const QString cozinha = ImpressorasDemo::PastaCozinha(pasta);
    kvtest::limpaTrabalhos(cozinha);

    f->BtImp[0]->click();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M05' AND StatusLinPM = 1").toInt(), 0);
    EXPECT_EQ(celula(0, "StatusLinPM"), "Enviado");
    EXPECT_EQ(celula(1, "StatusLinPM"), "Enviado");
    EXPECT_FALSE(f->BtImp[0]->isEnabled());
    EXPECT_FALSE(f->BtImp[1]->isEnabled());
    // Every place of the demo prints to the one printer, each ticket a job of its own: the
    // bar's (place 1) and the kitchen's (place 2).
    ASSERT_EQ(kvtest::ficheirosTrabalhos(cozinha).size(), 2);
    const QByteArray bilhetes = kvtest::ultimoTrabalho(cozinha);
    EXPECT_TRUE(bilhetes.contains("Torrada")) << bilhetes.toStdString();
    EXPECT_FALSE(bilhetes.contains("nata")) << bilhetes.toStdString();

    // Automatic orders: the ticket goes as the key is pressed.
    clsVunkeCfg::instancia().CfgPosto().setPedidosManuais(false);
    prime("Tosta mista");
    EXPECT_EQ(celula(3, "StatusLinPM"), "Enviado");
    EXPECT_FALSE(f->BtImp[0]->isEnabled());
    EXPECT_TRUE(kvtest::ultimoTrabalho(cozinha).contains("Tosta"));
}

// A key whose product goes to two places sends its line only once both places have it: with
// the second place's printer missing the line keeps waiting for the pending-orders print.
TEST_P(EntradaPedidos, LinhaDeDoisLocaisEsperaPorAmbos)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    ASSERT_TRUE(platform::TextFile::writeLines(
        QDir(pasta).filePath("CFGTX.Txt"),
        {QStringLiteral("Pastelaria").leftJustified(20, u' ') + QStringLiteral("PAS003").leftJustified(20, u' ')
         + QStringLiteral("Torrada").leftJustified(20, u' ') + QStringLiteral("0 01 02")}));
    f->ConfiguraPosto();
    p.setPedidosManuais(false);
    p.setModeloLocal(2, QStringLiteral("NAOHA"));
    f->SeleccionaMesa(botaoMesa("5"));
    kvtest::dialogs().clear();
    prime("Torrada");
    ASSERT_EQ(linhas(), 1);
    EXPECT_FALSE(kvtest::dialogs().messages().isEmpty()); // the second place's failure is shown
    EXPECT_EQ(cn().Scalar("SELECT StatusLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M05'").toInt(), 1);

    p.setModeloLocal(2, QStringLiteral("DOSCOZINHA"));
    f->ImprimePedidosPendentes();
    EXPECT_EQ(cn().Scalar("SELECT StatusLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M05'").toInt(), 0);
}

// A station without a price level gives its products no price: a key opens the quantity
// screen with the price to type instead of making a line at -1; by code no line is made.
TEST_P(EntradaPedidos, PrecoEmFaltaNaoFazLinhaNegativa)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setTipoPreco(-1);
    ASSERT_TRUE(p.EscreveDadosCFG());
    f->ConfiguraPosto();
    f->SeleccionaMesa(botaoMesa("1"));
    int dialogos = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_EQ(q->vPreco, Currency());
        q->MostraEcra();
        EXPECT_EQ(q->CampoSeleccionado(), int(FrmQt2012::CampoPreco));
        for (const char* c : {"0", ".", "9"}) q->Caracter(QString::fromLatin1(c));
        q->AceitarValores(false);
        return 1;
    };
    prime("Café");
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(dialogos, 1);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("0.90"));
    kvtest::dialogs().clear();
    f->RegistaProdutoCodigo(QStringLiteral("CAF001"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"PRODUTO SEM PREÇO DEFINIDO"});
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE PvpArtLinPM < 0 OR PvpLinPM < 0").toInt(), 0);
    EXPECT_EQ(linhas(), 1);
}

// The customer of the table with a special price for the product pays it on a key, with or
// without the quantity screen, as at the counter.
TEST_P(EntradaPedidos, PrecoEspecialDoClienteNasTeclas)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setPrecoDescCliente(true);
    const long long cliente = cn().InsertIdentity("Cliente", "IdEntidade", {{"CodEntidade", "C9"}, {"NomeEntidade", "Ana"}, {"ActivaEntidade", 1}});
    const long long cafe = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    cn().InsertIdentity("ClienteDesconto", "IdCliDesc",
                        {{"IdProduto", cafe}, {"IdCliente", cliente}, {"Quantidade", 0}, {"PrecoProduto", 0.6}, {"DescProduto", 10}});
    f->SeleccionaMesa(botaoMesa("2"));
    clsMesas::DadosCliente d;
    d.id = int32_t(cliente);
    d.nome = QStringLiteral("Ana");
    ASSERT_TRUE(f->ObjMesas.PutDadosClienteActual(d));
    prime("Café");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M02' AND PvpLinPM = 0.6 AND DE1LinPM = 10 "
                          "AND PvpArtLinPM = 0.54").toInt(), 1);
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(false);
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        EXPECT_EQ(q->vPreco, pedidosM("0.60"));
        EXPECT_EQ(q->vDesconto, Currency(10));
        q->MostraEcra();
        q->AceitarValores(false);
        return 1;
    };
    prime("Café");
    kvtest::servicos().janela = nullptr;
    clsVunkeCfg::instancia().CfgPosto().setUsoEcraQTOFF(true);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M02' AND PvpArtLinPM = 0.54").toInt(), 2);
    // A table without the customer pays the list price.
    f->SeleccionaMesa(botaoMesa("3"));
    prime("Café");
    EXPECT_EQ(f->LerTotal(0), pedidosM("0.80"));
}

// A discount above 100 % or a line worth more than the sale's document allows is refused as
// it is typed (on a key and in a line's edit), not left for the Total to refuse.
TEST_P(EntradaPedidos, ValoresForaDosLimitesRecusadosNaEntrada)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setUsoEcraQTOFF(false);
    p.setVerV2012(true); // the screen with the discount field
    p.setAutorizaDescontos(true);
    p.setEditarLinha(true);
    users::userFact().Propriedades[326 - 1] = u'1';
    ASSERT_NO_FATAL_FAILURE(limitaDocumento(100));
    f->SeleccionaMesa(botaoMesa("4"));
    const char* quantidade = "1";
    const char* desconto = "150";
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        q->MostraEcra();
        q->SeleccionaCampo(FrmQt2012::CampoQt);
        for (const char* c = quantidade; *c; ++c) q->Caracter(QString(QChar::fromLatin1(*c)));
        q->SeleccionaCampo(FrmQt2012::CampoDesconto);
        for (const char* c = desconto; *c; ++c) q->Caracter(QString(QChar::fromLatin1(*c)));
        q->AceitarValores(false);
        return 1;
    };
    struct Caso {
        const char* qt;
        const char* desconto;
        const char* mensagem; // "" accepted
    };
    const Caso casos[] = {{"1", "150", "Desconto superior a 100%..."},
                          {"200", "0", "Valor fora dos limites definidos para este documento"},
                          {"100", "0", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qt);
        quantidade = c.qt;
        desconto = c.desconto;
        kvtest::dialogs().clear();
        prime("Café");
        EXPECT_EQ(kvtest::dialogs().messages(), *c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        EXPECT_EQ(linhas(), *c.mensagem ? 0 : 1);
    }
    // The line's edit: the same refusal, the line as it was.
    quantidade = "0";
    desconto = "150";
    kvtest::dialogs().clear();
    f->ClickGridPag();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Desconto superior a 100%..."});
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M04' AND QtArtLinPM = 100 AND DE1LinPM = 0").toInt(), 1);
    kvtest::servicos().janela = nullptr;
}

// The product screen from a station file: a group's plain products first, then its sub-group
// keys, each sub-group's products on pages of their own; unknown references and comments
// are left out; every group starts a page.
TEST_P(EntradaPedidos, EcraDeProdutosComSubGrupos)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setProdutoLinhas(2);
    p.setProdutoColunas(2);
    p.setAtalhos(false);
    ASSERT_TRUE(p.EscreveDadosCFG());
    auto l = [](const char* g, const char* r, const char* sub = "") {
        return QString::fromUtf8(g).leftJustified(20, u' ') + QString::fromUtf8(r).leftJustified(20, u' ') + QString(27, u' ')
               + QString::fromUtf8(sub);
    };
    ASSERT_TRUE(platform::TextFile::writeLines(QDir(pasta).filePath("CFGTX.Txt"),
                                               {"# comentário", l("A", "CAF001"), l("A", "NADA"), l("A", "CAF002"),
                                                l("A", "CAF003", "S"), l("A", "CAF004", "S"), l("A", "CAF005", "U"),
                                                l("", "CAF006"), l("B", "BEB001")}));
    f->ConfiguraPosto();
    clsEcraProduto& m = f->ObjEcraProduto;
    EXPECT_EQ(f->ProdutosPorPagina, 4);
    ASSERT_EQ(f->EcrComboProd->count(), 2);
    EXPECT_EQ(f->PaginaInicialGrupoProd, (std::vector<int16_t>{1, 4}));
    // Page 1: a, b, S, U.
    const int16_t r1 = m.IndicePrimeiroPagina(1);
    EXPECT_EQ(m.Referencia(r1), "CAF001");
    EXPECT_EQ(m.Referencia(r1 + 1), "CAF002");
    EXPECT_EQ(m.nome(r1 + 2), "S");
    EXPECT_EQ(m.nome(r1 + 3), "U");
    EXPECT_EQ(m.PtPagina(r1 + 2), 2);
    EXPECT_EQ(m.PtPagina(r1 + 3), 3);
    EXPECT_EQ(m.Referencia(m.IndicePrimeiroPagina(2)), "CAF003");
    EXPECT_EQ(m.Referencia(m.IndicePrimeiroPagina(3)), "CAF005");
    EXPECT_EQ(m.IndiceGrupoPagina(4), 1);
    EXPECT_EQ(m.PesquisaReferencia("CAF006"), -1);
    EXPECT_EQ(m.PesquisaReferencia("NADA"), -1);
    // On screen: page 1 shows the four keys; the sub-group key opens its page.
    f->SeleccionaMesa(0);
    EXPECT_EQ(f->PaginaProdActual, 1);
    EXPECT_EQ(f->frBase->BotaoTexto(2), "S");
    f->TeclaProduto(2, f->ObjGerePagProduto->BotaoTag(2).toLong());
    EXPECT_EQ(f->PaginaProdActual, 2);
    EXPECT_EQ(f->EcrNumPag->text(), "2 / 4");
    EXPECT_TRUE(f->frBase->BotaoVisible(1));
    EXPECT_FALSE(f->frBase->BotaoVisible(2));
    f->PaginaProdutoSeguinte();
    f->PaginaProdutoSeguinte();
    EXPECT_EQ(f->PaginaProdActual, 4);
    EXPECT_EQ(f->btGrupoFam->Text(), "B"); // the group follows the page
    EXPECT_FALSE(f->BtPagSeg->isEnabled());
}

// The tables list: a blocked table is closed (state 2, its border colour), a table of a location
// switched off is left out, a line that names no table is skipped; counter mode opens the one
// fixed account straight away.
TEST_P(EntradaPedidos, ListaDeMesasEModoBalcao)
{
    exec("UPDATE Mesa SET BloqueadaMesa = 1 WHERE CodMesa = 'M02'");
    exec("UPDATE Localizacao SET ActivaLocalizacao = 0 WHERE DescLocalizacao = 'Esplanada'");
    f->ConfiguraPosto();
    EXPECT_EQ(f->ObjMesas.TotalMesas(), 12);
    EXPECT_EQ(f->EcrComboMesa->count(), 1);
    const int m2 = f->ObjMesas.PesquisaMesa("M02");
    EXPECT_EQ(f->ObjMesas.Status(m2), 2);
    EXPECT_FALSE(f->ObjMesas.Aberta(m2));
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(botaoMesa("2")), widgets::corTouch(4));
    kvtest::dialogs().clear();
    f->SeleccionaMesa(botaoMesa("2"));
    f->AlternaBloqueioMesa();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"MESA BLOQUEADA PELO SISTEMA"});

    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setUsaMesas(false);
    p.setCodigoMesaFixa("BAL");
    ASSERT_TRUE(p.EscreveDadosCFG());
    f->ConfiguraPosto();
    EXPECT_EQ(sessao().CurrentSessao, 2);
    EXPECT_EQ(f->ObjMesas.TotalMesas(), 1);
    EXPECT_EQ(f->EcrComboMesa->itemText(0), "BALCÃO");
    EXPECT_EQ(f->ObjMesas.MesaActual(), "BAL");
    prime("Café");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'BAL'").toInt(), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("0.80"));
}

// A lost connection while a page is painted or a key is pressed shows the error dialog; the
// screen stays.
TEST_P(EntradaPedidos, LigacaoPerdidaMostraErro)
{
    f->SeleccionaMesa(botaoMesa("1"));
    clsVunkeCfg::instancia().AdoPosto().Close();
    kvtest::dialogs().clear();
    f->AlternaMesasProdutos();
    f->PaginaMesaSeguinte();
    ASSERT_FALSE(kvtest::dialogs().calls.empty());
    EXPECT_EQ(kvtest::dialogs().calls[0].kind, "error");
    EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith("(M-001)-FALHA AO CONSULTAR MESA"));
    kvtest::dialogs().clear();
    f->AlternaMesasProdutos();
    prime("Café");
    // Saying what failed, not only that it did.
    const QStringList m = kvtest::dialogs().messages();
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const QString& t) {
        return t.startsWith("FALHA AO ACTUALIZAR PRODUTO:\nA ligação à base de dados não está aberta");
    })) << m.join("|").toStdString();
}

// The pole display follows the sale: the account when a table opens, each order line with
// the account's new total (here written to its output file).
TEST_P(EntradaPedidos, VisorMostraAContaECadaLinha)
{
    const QString saida = QDir(pasta).filePath(QStringLiteral("visor.out"));
    ASSERT_TRUE(platform::TextFile::writeLines(QDir(pasta).filePath(QStringLiteral("CFGVISOR.txt")),
                                               {QStringLiteral("NUM_LIN=2"), QStringLiteral("PORTA=-1"), QStringLiteral("SETTINGS=") + saida,
                                                QStringLiteral("FMT_MA=XXX"), QStringLiteral("FMT_RF=XXXXXX"), QStringLiteral("FMT_TT=0.00"),
                                                QStringLiteral("MSG_MSA01=M $M"), QStringLiteral("MSG_MSA02=T $T"), QStringLiteral("MSG_LIN01=L $R"),
                                                QStringLiteral("MSG_LIN02=T $T")}));
    // The display as the configuration opens it when the station has one.
    EXPECT_TRUE(f->ObjVisor().OpenCanal().avisos.isEmpty());
    ASSERT_TRUE(f->ObjVisor().Activo);
    const auto visor = [&saida] {
        QFile ficheiro(saida);
        return ficheiro.open(QIODevice::ReadOnly) ? ficheiro.readAll() : QByteArray();
    };
    f->SeleccionaMesa(botaoMesa("3"));
    EXPECT_EQ(visor(), QByteArray("M M03\r\nT 0,00\r\n\r\n"));
    prime("Café");
    EXPECT_EQ(visor(), QByteArray("L CAF001\r\nT 0,80\r\n\r\n"));
    prime("Café");
    EXPECT_EQ(visor(), QByteArray("L CAF001\r\nT 1,60\r\n\r\n"));
}

// The dynamic product list: the pages come from the database's products by the station's filter,
// the print places of the station's own product file carried over by code; when the filter
// cannot be read the last generated file stays in use and nothing is shown (the error log keeps why).
TEST_P(EntradaPedidos, ListaDinamicaDeProdutos)
{
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    p.setListaDinamicaP(true);
    p.setAtalhos(false);
    ASSERT_TRUE(p.EscreveDadosCFG());
    const QDir d(pasta);
    QFile filtro(d.filePath(p.FileListaProdutos() + ".txt"));
    ASSERT_TRUE(filtro.open(QIODevice::WriteOnly));
    filtro.write("# cafetaria\r\nPRODINF=CAF001\r\nPRODSUP=CAF003\r\nGRUPO=1\r\nBOTAO=0\r\nBOTAO_O=1\r\n");
    filtro.close();
    ASSERT_TRUE(platform::TextFile::writeLines(
        d.filePath(p.FileProduto() + ".Txt"),
        {QStringLiteral("Outro").leftJustified(20, u' ') + QStringLiteral("CAF002").leftJustified(20, u' ')
         + QStringLiteral("x").leftJustified(20, u' ') + QStringLiteral("0 01 02")}));
    kvtest::dialogs().clear();
    f->ConfiguraPosto();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    ASSERT_TRUE(QFile::exists(d.filePath("CFGPTMP.Txt")));
    clsEcraProduto& m = f->ObjEcraProduto;
    ASSERT_EQ(f->EcrComboProd->count(), 1);
    EXPECT_EQ(f->EcrComboProd->itemText(0), "Cafetaria");
    const int16_t r1 = m.IndicePrimeiroPagina(1);
    EXPECT_EQ(m.Referencia(r1), "CAF001");
    EXPECT_EQ(m.Referencia(r1 + 1), "CAF002");
    EXPECT_EQ(m.Referencia(r1 + 2), "CAF003");
    EXPECT_EQ(m.nome(r1 + 2), "Galão");
    EXPECT_EQ(m.LocalImp1(r1 + 1), 1);
    EXPECT_EQ(m.LocalImp2(r1 + 1), 2);
    EXPECT_EQ(m.LocalImp1(r1), 0);
    EXPECT_EQ(m.PesquisaReferencia("BEB001"), -1);

    // A new product in the range shows at the next build; without the filter the last list stays.
    exec("UPDATE Produto SET RefProduto = 'CAF0025' WHERE RefProduto = 'BEB001'");
    f->ConfiguraPosto();
    EXPECT_GE(f->ObjEcraProduto.PesquisaReferencia("CAF0025"), 0);
    EXPECT_EQ(f->EcrComboProd->count(), 2); // its family, Bebidas, makes a group
    ASSERT_TRUE(QFile::remove(filtro.fileName()));
    f->ConfiguraPosto();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    EXPECT_GE(f->ObjEcraProduto.PesquisaReferencia("CAF0025"), 0);
    EXPECT_EQ(f->EcrComboProd->count(), 2);
    // Not shown, but not dropped: the error log keeps why the list was not made again.
    QFile log(d.filePath("LOG_ERROS_DV.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Falha ao Ler o Ficheiro de Filtro:"));

    // Neither the filter nor a list built before (a till whose folder lacks it): the filter is
    // made, every product by family, and the screen is built from it.
    ASSERT_TRUE(QFile::remove(d.filePath("CFGPTMP.Txt")));
    kvtest::dialogs().clear();
    f->ConfiguraPosto();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(filtro.fileName()));
    EXPECT_GE(f->ObjEcraProduto.PesquisaReferencia("CAF0025"), 0);
    EXPECT_GE(f->ObjEcraProduto.PesquisaReferencia("PAS001"), 0);

    // A filter that cannot be read and no list to serve: the cause and the way on are said.
    ASSERT_TRUE(QFile::remove(d.filePath("CFGPTMP.Txt")));
    ASSERT_TRUE(filtro.open(QIODevice::WriteOnly | QIODevice::Truncate));
    filtro.write(QByteArray("GRUPO;") + QByteArray(1, '\0') + QByteArray("binario\r\n"));
    filtro.close();
    kvtest::dialogs().clear();
    f->ConfiguraPosto();
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 1) << ditas.join(u'|').toStdString();
    EXPECT_TRUE(ditas[0].startsWith(QStringLiteral("FALHA A CONSTRUIR/CARREGAR DADOS DE PRODUTOS\rA lista dinâmica de produtos não se pôde construir: ")))
        << ditas[0].toStdString();
    EXPECT_TRUE(ditas[0].contains(QStringLiteral("Configurar Posto"))) << ditas[0].toStdString();
}

// The till summary with a receipt template prints the session's cash movements on the summary
// printer; a list template ("L...") goes to the text listing instead.
TEST_P(EntradaPedidos, ResumoDeCaixaImprimeOsMovimentosDaSessao)
{
    const qint32 s = qint32(sessao().SessaoPrincipalID);
    ASSERT_GT(s, 0);
    auto movimento = [&](int id, const char* desc, const char* deb, const char* cre, qint32 sessao) {
        exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovBanco, IdMovConta, IdSessao, DescMovInterno, DebMovConta, "
                            "CreMovConta, SituacaoMov, DtMovConta) VALUES (%1, 1, %2, '%3', %4, %5, 1, '%6')")
                 .arg(id).arg(sessao).arg(QString::fromUtf8(desc), deb, cre, QDate::currentDate().toString("yyyy-MM-dd")));
    };
    movimento(901, "Fundo inicial", "40", "0", s);
    movimento(902, "Pagamento fornecedor", "0", "12.5", s);
    movimento(903, "Outra sessao", "7", "0", s + 100);
    users::userFact().Propriedades[320 - 1] = u'1';
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    ASSERT_EQ(p.ModeloResumo(), "DOSRESUMO");
    const QString talao = ImpressorasDemo::PastaTalao(pasta);
    kvtest::limpaTrabalhos(talao);
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->ExecutaComandoMenu("CXPRINT");
    const QString slip = QString::fromLatin1(kvtest::ultimoTrabalho(talao));
    EXPECT_TRUE(slip.contains("Fundo inicial")) << slip.toStdString();
    EXPECT_TRUE(slip.contains("Pagamento fornece")) << slip.toStdString();
    EXPECT_TRUE(slip.contains("-12,50")) << slip.toStdString();
    EXPECT_FALSE(slip.contains("Outra sessao")) << slip.toStdString();
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"CONFIRMA A IMPRESSÃO DE RESUMO DE CAIXA"});

    // Answered No: nothing printed.
    kvtest::limpaTrabalhos(talao);
    kvtest::dialogs().answer(7);
    f->ExecutaComandoMenu("CXPRINT");
    EXPECT_TRUE(kvtest::ficheirosTrabalhos(talao).isEmpty());
}

KV_ON_BOTH_ENGINES(EntradaPedidos);

} // namespace
