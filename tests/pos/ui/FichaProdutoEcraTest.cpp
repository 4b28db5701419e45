/*
 * Drives the product file window, opened by the sale screen's menu command, and checks what it
 * shows and what the database then holds. The fixture prepares keys, rights and pictures;
 * abreFicha installs a hook that receives the windows asked for, runs the test's steps on the
 * product file and closes it. Pads, panels and dialogs opened meanwhile go to the test's second
 * function, which plays the operator. Messages collect in kvtest::dialogs(), where an answer is
 * queued before the step that asks. Rights, station settings and hooks are reached through shared
 * objects, so a test's changes there have to be put back.
 */
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "pos/FechoConta.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/productfile/frmKVProduto.h"
#include "pos/ui/productfile/frmKVProdutoNew.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/frmVisualizador.h"
#include "support/Feito.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frmTabSelGeral.h"
#include "widgets/frmVerTeclado.h"
#include "widgets/frm2004Filtrar.h"
#include "support/EcraTeste.h"
#include "support/Falhas.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/FrmQtValor.h"
#include "widgets/GrelhaDV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Returns a reference to the shared station settings, not a copy, so a setter called through it
// changes what the screens under test read from then on.
clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }

// The product file opened from the sale screen's menu by an operator with its right, on the
// demo station with an open till: what it stores is sold at once at the same sale screen.
class FichaProdutoEcra : public kvtest::EntradaPedidos {
protected:
    // Builds on the base fixture, which makes the sale screen f. The order counts: f and the users
    // exist only after the base call, and the picture folder has to exist before the pictures are
    // saved into it.
    void SetUp() override
    {
        EntradaPedidos::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again here; going on would use an f that may not have been made.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(kvtest::criaChaves(pasta, QStringLiteral("frase de teste")));
        programa_ = std::make_unique<kvtest::ChavesPrograma>(pasta, QStringLiteral("frase de teste"));
        // Stands in for the printing of a closed account and reports success, so the sale made in
        // these tests ends without a printer.
        f->fecho().imprime = [](const Cls2004Numeracao&, const QString&, const QString&, const QString&, const QString&, bool) { return true; };
        users::cls2004UserFact& u = users::userFact();
        // Rights are numbered from 1 and kept as characters counted from 0: right 118 is character
        // 117, the one that SemODireitoNaoAbre sets to '0'.
        for (int d : {118, 326}) u.Propriedades[d - 1] = u'1';
        imagens = QDir(folder()).filePath("imagens");
        QDir().mkpath(imagens);
        config::configBase().DirImagens = imagens;
        // A real picture of one plain colour, small and valid, for the tests that need an image
        // that loads.
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 120, 40));
        ASSERT_TRUE(img.save(QDir(imagens).filePath("bolo.png")));
        QFile estragada(QDir(imagens).filePath("estragada.png"));
        ASSERT_TRUE(estragada.open(QIODevice::WriteOnly));
        // Begins with the PNG signature but goes on as text, so the file exists and looks like a
        // picture yet cannot be decoded. It is closed when estragada leaves scope at the end of
        // SetUp, before a test reads it.
        estragada.write("\x89PNG\r\n\x1a\nnão é uma imagem");
    }
    void TearDown() override
    {
        // The hooks may hold references to variables of a test that has ended, so they are dropped
        // before anything else is taken down. The sale screen then goes before programa_, and both
        // before the base, the reverse of the order in SetUp. This also runs after a SetUp that
        // returned early, when programa_ is still empty and its reset does nothing.
        kvtest::servicos().janela = nullptr;
        kvtest::servicos().ficheiro = nullptr;
        kvtest::servicos().imagens = nullptr;
        users::userFact().Supervisor = false;
        f.reset();
        programa_.reset();
        EntradaPedidos::TearDown();
    }

    // Opens the product file from the menu and runs passos on it while it is shown; other
    // windows it opens (the price pad, the pick panels) are answered by outras.
    void abreFicha(std::function<void(EcraFichaProduto&)> passos, std::function<int(QObject&)> outras = {}, QSize tamanho = {})
    {
        // Counts the product files shown. Without the check at the end a window that never opened
        // would let the test pass, as none of the checks in passos would have run; a second
        // opening would run them twice.
        int vezes = 0;
        // Called in place of showing a window and waiting for it. The number returned is the
        // window's result as its caller sees it. The function refers to the locals and arguments
        // of abreFicha, so it must be removed before abreFicha returns.
        kvtest::servicos().janela = [&](QObject& j) {
            if (auto* e = qobject_cast<EcraFichaProduto*>(&j)) {
                ++vezes;
                // A default QSize is not valid, so a test that gives no size keeps the window's
                // own. The size is set before the window shows, so that the first layout is
                // already made for it.
                if (tamanho.isValid()) e->setGeometry(QRect(QPoint(0, 0), tamanho));
                e->show();
                // The steps start with the timer at rest; otherwise it could move the card to
                // another row in the middle of a test.
                listaPosta(*e);
                // A failed ASSERT inside passos leaves only that function: the window is still
                // closed below, and the test goes on after abreFicha. Tests that need to know that
                // the steps were completed keep a value outside, as gravados does.
                passos(*e);
                // The result is not looked at here. A test that cares whether the window agrees to
                // close calls FecharEcran itself, and this call is then a second one on the same
                // window.
                e->FecharEcran();
                return int(QDialog::Accepted);
            }
            // Without outras, any other window is answered as if the operator had cancelled it.
            return outras ? outras(j) : int(QDialog::Rejected);
        };
        f->ExecutaComandoMenu(QStringLiteral("PROD"));
        kvtest::servicos().janela = nullptr;
        // On failure the messages collected so far are printed, as a refusal to open the window
        // shows up there.
        EXPECT_EQ(vezes, 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    // Once the list's timer has brought the card to its row (30 s at most, a loaded machine).
    static void listaPosta(EcraFichaProduto& e)
    {
        // qWaitFor keeps handling events, without which the timer could not fire. A timeout is
        // recorded as a failure, but the caller goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !e.Timer1->isActive(); }, 30000)) << "the list never came to its row";
    }
    // The list's current row's column once its timer has brought it to valor (5 s at most:
    // on a loaded machine later than at once); what it shows then.
    static QString linhaActual(EcraFichaProduto& e, const char* coluna, const QString& valor)
    {
        // Reads the current row anew on each call instead of remembering it, because the timer may
        // move the list while the wait is on.
        const auto texto = [&] { return e.GridDados->TextoCelula(e.GridDados->currentIndex().row(), QString::fromLatin1(coluna)); };
        (void)QTest::qWaitFor([&] { return texto().trimmed() == valor; }, 5000);
        // Returned even when the wait ran out, so that the caller's comparison fails with the text
        // really shown, and not just with a timeout.
        return texto();
    }
    static int precoPad(QObject& j, const char* valor)
    {
        // Answers the price pad as an operator would: it puts the amount in SaidaValor, marks the
        // pad confirmed with bOk and returns Accepted. A window that is not a price pad is
        // rejected, so this can serve as the whole outras of a test.
        auto* q = qobject_cast<widgets::FrmQtValor*>(&j);
        if (!q) return int(QDialog::Rejected);
        q->SaidaValor = Currency::fromText(QString::fromLatin1(valor));
        q->bOk = true;
        return int(QDialog::Accepted);
    }
    static void escolhe(QComboBox* c, const QString& texto)
    {
        // Takes the first entry that contains the text, whatever its case, so a short text such as
        // "0" depends on the order of the list. When nothing matches, the ASSERT leaves only this
        // helper and the combo keeps its earlier choice.
        const int i = c->findText(texto, Qt::MatchContains);
        ASSERT_GE(i, 0) << texto.toStdString();
        c->setCurrentIndex(i);
    }
    // Every key inside the window, the window inside the screen given.
    static void cabe(EcraFichaProduto& e, const QString& nome)
    {
        kvtest::gravaEcra(&e, nome);
        // The allowed area is the window's own rectangle moved to screen coordinates. A key cut
        // off by the window's edge is therefore reported even where the screen itself would have
        // room for it.
        const QStringList fora = kvtest::teclasFora(&e, QRect(QPoint(0, 0), e.size()).translated(e.mapToGlobal(QPoint(0, 0))));
        EXPECT_TRUE(fora.isEmpty()) << nome.toStdString() << ": " << fora.join(u'\n').toStdString();
    }

    // Created in SetUp with the same folder and phrase as the keys, and kept as a member so that
    // it lasts for the whole test.
    std::unique_ptr<kvtest::ChavesPrograma> programa_;
    // The picture folder, also set as the program's DirImagens. Tests compare paths against it to
    // tell whether a picture was copied in.
    QString imagens;
};

// Calls the menu command directly, since abreFicha expects exactly one opening and here there must
// be none.
TEST_P(FichaProdutoEcra, SemODireitoNaoAbre)
{
    // Taken away after the sale screen was made, so the refusal shows that the right is read when
    // the command runs. Comparing the whole message list also proves that nothing else was said.
    users::userFact().Propriedades[117] = u'0';
    kvtest::dialogs().clear();
    f->ExecutaComandoMenu(QStringLiteral("PROD"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Não tem autorização para esta operação."});
}

// Closed while the list's timer is still to bring the card to its row (a reload just
// started, a slow machine): the screen's connection is closed, nothing may run on it after.
TEST_P(FichaProdutoEcra, FechadoComACargaPendente)
{
    abreFicha([&](EcraFichaProduto& e) {
        // An IdProdutoActual above zero means that the card has followed the list to a product;
        // before that there is no loaded state to reload.
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.IdProdutoActual > 0; }, 10000));
        kvtest::dialogs().clear();
        // Starts the timer again. No events are handled between here and the close, so the timer
        // is sure to be still pending when the window closes, however fast the machine.
        e.CarregarLista(false);
        ASSERT_TRUE(e.Timer1->isActive());
        ASSERT_TRUE(e.FecharEcran());
        // With the timer stopped by the close this returns at once. With the timer still running,
        // the wait would handle events until it fired, and an error from the closed connection
        // would appear among the messages.
        listaPosta(e); // had the close left the timer running, it has fired by now
        // A row move is another path that could load a card over the connection, so it is tried on
        // the closed window as well.
        e.GridDados->MoveSeguinte();
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    });
}

// Created on the touch screen, sold at once, its code changed by a supervisor, refused
// deletion while it has a sale; a product never sold is deleted.
TEST_P(FichaProdutoEcra, CriadoNoEcraTactilVendidoAlteradoEEliminado)
{
    // Filled inside the first opening, because the save gives the product its code; the queries
    // after the window has closed look the product up by it.
    QString codigo;
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.NovaFicha();
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            EXPECT_FALSE(e.FrGrid->isEnabled()) << "the list is frozen while the card is changed";
            // Without its description (the product's name) the card is not saved, and says why.
            kvtest::dialogs().clear();
            EXPECT_FALSE(e.GravarRegisto());
            // An ASSERT, not an EXPECT: the next line reads the first message, which must exist.
            ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
            EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(QStringLiteral("não tem descrição"))) << kvtest::dialogs().messages()[0].toStdString();
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            kvtest::dialogs().clear();
            e.EcrTxt[0]->setFocus();
            QTest::keyClicks(e.EcrTxt[0], "Bolo rei");
            // Combo 1 is the family and combo 2 the VAT rate, as the columns read back after the
            // save confirm.
            escolhe(e.EcrCombo[1], "Pastelaria");
            escolhe(e.EcrCombo[2], "23");
            // Opens the price pad, which reaches the second function given to abreFicha and comes
            // back confirmed with 12.5.
            e.TocarPreco(0);
            EXPECT_EQ(e.EcrPreco[0]->valor(), Currency::fromText("12.5"));
            e.EcrTab->setCurrentIndex(1);
            QTest::keyClicks(e.EcrTxt[5], "5601111111116");
            // Answers the file dialog with the picture already in the image folder, so no copy has
            // to be offered.
            kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) {
                base::RespostaFicheiro r;
                r.escolhido = true;
                r.caminho = QDir(imagens).filePath("bolo.png");
                return r;
            };
            e.EscolherImagem();
            // Only the file's name goes into the field, not its path; the folder comes from
            // DirImagens.
            EXPECT_EQ(e.EcrTxt[4]->text(), "bolo.png");
            EXPECT_FALSE(e.Imagem->pixmap().isNull());
            cabe(e, "ficha-produto-nova-imagem");
            ASSERT_TRUE(e.GravarRegisto()) << kvtest::dialogs().messages().join(u'|').toStdString();
            // Read after the save, since a new product has no code of its own before it.
            codigo = e.EcrCodigo->text();
            EXPECT_TRUE(codigo.startsWith("P0000")) << codigo.toStdString();
            EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
            EXPECT_TRUE(e.FrGrid->isEnabled());
            // The save reloads the list and a timer brings it back to the product's row, so the
            // row is waited for instead of read at once.
            EXPECT_EQ(linhaActual(e, "DescProduto", "Bolo rei"), "Bolo rei");
            e.EcrTab->setCurrentIndex(0);
            cabe(e, "ficha-produto-gravada");
        },
        [](QObject& j) { return precoPad(j, "12.5"); });
    // Read through the test's own query, so the checks concern what was stored and not what the
    // card still shows.
    db::Recordset p = cn().Query("SELECT * FROM Produto WHERE RefProduto = ?", {codigo});
    ASSERT_FALSE(p.Eof());
    EXPECT_EQ(p.Text("DescProduto"), "Bolo rei");
    EXPECT_EQ(p.Cur("PvpProduto"), Currency::fromText("12.5"));
    EXPECT_EQ(p.Cur("TIvaProduto"), Currency(23));
    EXPECT_EQ(p.Text("CodBarraProduto"), "5601111111116");
    EXPECT_EQ(p.Text("ImagemProduto"), "bolo.png");
    EXPECT_EQ(p.Long("IdFamilia"), cn().Scalar("SELECT IdFamilia FROM Familia WHERE CodFamilia = 'PAS'").toLongLong());
    // Kept because the product's code is changed further down; the identifier stays the same
    // through that change.
    const qint64 id = p.Long("IdProduto");

    // Sold at once at the sale screen's counter: a scanner types its barcode and Enter.
    f->SeleccionaMesa(botaoMesa("3"));
    posto().setAutorizaDescontos(false);
    f->ActivaModoPOS();
    f->PreparaPesquisaProdutoPOS();
    f->EcrPosRef->setFocus();
    QTest::keyClicks(f->EcrPosRef, "5601111111116");
    QTest::keyClick(f->EcrPosRef, Qt::Key_Return);
    // The line is found by the product's code although the barcode was typed, so the sale screen
    // must have looked the new product up in the database.
    ASSERT_EQ(cn().Scalar("SELECT COUNT(*) FROM MesaPedidoLinha WHERE RefArtLinPM = ?", {codigo}).toInt(), 1)
        << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(f->LerTotal(0), Currency::fromText("12.5"));
    // Touching the total closes the account: the product moves from an order line to a document
    // line. That line is the movement that later forbids its deletion.
    f->lblTotal->click();
    ASSERT_EQ(cn().Scalar("SELECT COUNT(*) FROM LinhaDocumento WHERE IdProduto = ?", {id}).toInt(), 1);

    // A supervisor changes its code: a code in use is refused, a free one stored.
    users::userFact().Supervisor = true;
    abreFicha([&](EcraFichaProduto& e) {
        // Setting the identifier and loading puts the card on a known product without searching
        // for its row in the list. Other tests here use the same two steps.
        e.IdProdutoActual = id;
        ASSERT_TRUE(e.CarregarFicha(true));
        e.ClicarCodigo();
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarCodigo);
        // The code of a demo product, so the save must refuse it; the card then stays ready for
        // the second, free code.
        e.EcrCodigo->setText("CAF001");
        kvtest::dialogs().clear();
        EXPECT_FALSE(e.GravarRegisto());
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Novo código ja está afecto a outro registo."});
        e.EcrCodigo->setText("BOLO01");
        ASSERT_TRUE(e.GravarRegisto()) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(e.EcrCodigo->text(), "BOLO01");
        // Refused while it has a sale (the list has come back to it).
        ASSERT_EQ(linhaActual(e, "IdProduto", QString::number(id)).toLongLong(), id);
        kvtest::dialogs().clear();
        // The list's current row was checked just before, so the refusal is known to be about the
        // product that was sold and not about a neighbour.
        e.EliminarProduto();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Produto tem movimento(s) associado(s)."});
    });
    EXPECT_EQ(cn().Scalar("SELECT RefProduto FROM Produto WHERE IdProduto = ?", {id}).toString(), "BOLO01");

    // A new product, never sold, is deleted after the question, with its audit row.
    users::userFact().Supervisor = false;
    qint64 novo = 0;
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.NovaFicha();
            // A description alone is enough for the save to succeed, so this product is made
            // without family, price or barcode.
            QTest::keyClicks(e.EcrTxt[0], "Apagar-me");
            ASSERT_TRUE(e.GravarRegisto());
            novo = e.IdProdutoActual;
            ASSERT_EQ(linhaActual(e, "IdProduto", QString::number(novo)).toLongLong(), novo);
            kvtest::dialogs().clear();
            // The answer is queued before the call that asks. In these tests 6 stands for "Sim"
            // and 7 for "Não".
            kvtest::dialogs().answer(6);
            e.EliminarProduto();
            EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Confirma a eliminação do produto seleccionado."});
        });
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE IdProduto = ?", {novo}).toInt(), 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM InfoBase WHERE LocalST = 6 AND EstadoST = 2 AND IdRefST = ?", {novo}).toInt(), 1);
}

// The record modes as the operator meets them: shown, changed (list frozen), cancelled, a code
// typed over a stored product, the code label without the right, leaving with changes.
// A product named on the card's touch keyboard alone, its accents on the accent keys: "Galão"
// and "Água" saved as they were typed.
TEST_P(FichaProdutoEcra, NomesComAcentosNoTecladoTactil)
{
    // The letters bank's keys by caption; "Caps" its Caps key.
    const auto toca = [](EcraFichaProduto& e, const QString& teclas) {
        widgets::DVTecladoIncCtrl& k = *e.Teclado;
        // Maps a character to its key's place in the letters bank, with letters listed in upper
        // case only. A character added to a test's text needs an entry here, or the lookup gives
        // -1.
        const QHash<QChar, int> indice = {{u'G', 14}, {u'A', 10}, {u'L', 18}, {u'O', 8}, {u'U', 6}, {u'~', 34}, {QChar(0x00B4), 33}};
        // Starts with Caps on, also in the second pass, where the first name left it off. In
        // "´Agua" the accent is then followed directly by the A, with no Caps press between the
        // two.
        if (!k.Maiusculas()) QTest::mouseClick(k.Outras(9), Qt::LeftButton);
        for (const QChar c : teclas) {
            // Presses Caps only when a letter's case differs from the current state. For "Gal~ao"
            // the G needs no press, the first a turns Caps off, and the rest follow as they are;
            // "~" is no letter and leaves Caps alone.
            if (c.isLower() == k.Maiusculas() && c.isLetter()) QTest::mouseClick(k.Outras(9), Qt::LeftButton);
            widgets::BtnEnh* b = k.Teclas(indice.value(c.toUpper(), -1));
            ASSERT_TRUE(b && b->isVisible()) << QString(c).toStdString();
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        }
    };
    // The products of exactly this name.
    const auto comNome = [this](const QString& nome) {
        // The database takes names that differ only in accents as equal, so the query may return
        // more than was asked for. Comparing the texts again in C++ counts just the exact ones.
        int n = 0;
        for (db::Recordset p = cn().Query("SELECT DescProduto FROM Produto WHERE DescProduto = ?", {nome}); !p.Eof(); p.MoveNext())
            n += p.Text("DescProduto") == nome;
        return n;
    };
    // Counted before anything is saved, since the demo data may already hold a product of the same
    // name; the end of the test looks for one more than this.
    const QHash<QString, int> antes = {{QStringLiteral("Galão"), comNome(QStringLiteral("Galão"))}, {QStringLiteral("Água"), comNome(QStringLiteral("Água"))}};
    // Kept outside the steps: an ASSERT that fails there ends them early without stopping the
    // test, and the count then shows that fewer than two names were saved.
    int gravados = 0;
    abreFicha(
        [&](EcraFichaProduto& e) {
            const std::pair<QString, QString> nomes[] = {{QStringLiteral("Gal~ao"), QStringLiteral("Galão")}, {QStringLiteral("´Agua"), QStringLiteral("Água")}};
            for (const auto& [teclas, nome] : nomes) {
                SCOPED_TRACE(teclas.toStdString());
                // In the second pass the save before it has reloaded the list, and its timer must
                // have finished before a new card is started.
                listaPosta(e);
                e.NovaFicha();
                ASSERT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
                // The name's field touched, then the keys.
                QApplication::setActiveWindow(&e);
                // A real touch, not just setFocus: the keyboard types into the control that last
                // had the focus, so the field has to take it the way it would for an operator.
                QTest::mouseClick(e.EcrTxt[0], Qt::LeftButton);
                ASSERT_TRUE(e.Teclado->isVisible());
                toca(e, teclas);
                EXPECT_EQ(e.EcrTxt[0]->text(), nome);
                escolhe(e.EcrCombo[1], "Bebidas");
                escolhe(e.EcrCombo[2], "23");
                // Answered by the pad with 1.5, so the product is saved with a price.
                e.TocarPreco(0);
                ASSERT_TRUE(e.GravarRegisto()) << kvtest::dialogs().messages().join(u'|').toStdString();
                ++gravados;
            }
            cabe(e, "ficha-produto-acentos");
        },
        [](QObject& j) { return precoPad(j, "1.5"); });
    ASSERT_EQ(gravados, 2);
    // Each stored once more (the demo has its own "Galão"), with its accents: the names read
    // back (the comparison folds accents) are the very texts.
    for (const QString& nome : {QStringLiteral("Galão"), QStringLiteral("Água")}) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(comNome(nome), antes.value(nome) + 1);
    }
}

TEST_P(FichaProdutoEcra, ModosDaFicha)
{
    abreFicha([&](EcraFichaProduto& e) {
        // The list fills after the screen shows; on a busy machine the card follows a little later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.IdProdutoActual > 0; }, 10000)) << "the card follows the list's first row";
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
        // Button 4 is the save key, and here, with nothing changed, there is nothing to save.
        // Buttons are known by their position only, so a change to their order has to be followed
        // here.
        EXPECT_FALSE(e.Botaox[4]->isEnabled());
        EXPECT_FALSE(e.Botaox[5]->isEnabled());
        EXPECT_TRUE(e.Botaox[6]->isEnabled());
        const QString desc = e.EcrTxt[0]->text();
        const QString codigo = e.EcrCodigo->text();
        // Loading another product fills the same fields that an operator edits. The checks that
        // follow make sure that filling them by program is not taken for a change.
        e.NavegarLista(2);
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha) << "moving in the list marks nothing";
        EXPECT_FALSE(e.FichaAlterada);
        e.NavegarLista(0);
        EXPECT_EQ(e.EcrTxt[0]->text(), desc);
        // One typed character is enough to leave the consulting state: the list freezes, the save
        // key opens and the code locks.
        QTest::keyClicks(e.EcrTxt[7], "x");
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
        EXPECT_TRUE(e.FichaAlterada);
        EXPECT_FALSE(e.FrGrid->isEnabled());
        EXPECT_TRUE(e.Botaox[4]->isEnabled());
        EXPECT_FALSE(e.EcrCodigo->isEnabled());
        kvtest::dialogs().clear();
        e.ClicarCodigo();
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha) << "a changed card ignores the code label";
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
        // Queues "Não" for the question that FecharEcran asks on a changed card. It then returns
        // false, and the window and its edits stay.
        kvtest::dialogs().answer(7);
        EXPECT_FALSE(e.FecharEcran()) << "\"Não\" keeps the screen";
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Alterações de dados não estão gravadas. \rConfirma a saída ?"});
        EXPECT_TRUE(e.FichaAlterada);
        // Escape while changed: to the save key, which stays enabled; the card is kept.
        QTest::keyClick(e.EcrTxt[7], Qt::Key_Escape);
        // Focus is what is checked here: Escape neither saves nor drops anything, it only takes
        // the operator to the key that does.
        EXPECT_EQ(QApplication::focusWidget(), e.Botaox[4]);
        EXPECT_TRUE(e.isVisible());
        e.AnularAlteracoes();
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
        EXPECT_FALSE(e.FichaAlterada);
        EXPECT_TRUE(e.FrGrid->isEnabled());
        // Escape with nothing under way: to the exit key, the screen stays.
        e.EcrTxt[0]->setFocus();
        QTest::keyClick(e.EcrTxt[0], Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), e.Botaox[7]);
        // Page Down turns the card's page; Ctrl+End goes to the list's last product.
        QTest::keyClick(e.EcrTxt[0], Qt::Key_PageDown);
        EXPECT_EQ(e.EcrTab->currentIndex(), 1);
        QTest::keyClick(e.EcrTxt[0], Qt::Key_PageUp);
        EXPECT_EQ(e.EcrTab->currentIndex(), 0);
        QTest::keyClick(e.EcrTxt[0], Qt::Key_End, Qt::ControlModifier);
        // Rows count from 0, so the last product is at the count less one.
        EXPECT_EQ(e.GridDados->currentIndex().row(), e.GridDados->LinhasCount() - 1);
        EXPECT_NE(e.EcrTxt[0]->text(), desc);
        QTest::keyClick(e.EcrTxt[0], Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(e.EcrTxt[0]->text(), desc);
        // A code typed over a stored product is dropped: the product comes back as stored.
        e.EcrCodigo->setFocus();
        // Typing in the code gives a mode of its own, ModificarCodigo, unlike typing in another
        // field. ValidarCodigo then reports true and puts back the stored product and its code.
        QTest::keyClicks(e.EcrCodigo, "Z");
        EXPECT_EQ(e.Modo, EcraFichaProduto::ModificarCodigo);
        EXPECT_TRUE(e.ValidarCodigo());
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
        EXPECT_EQ(e.EcrCodigo->text(), codigo);
        kvtest::dialogs().clear();
        // The operator here is not a supervisor, so the code label gives only the refusal;
        // CriadoNoEcraTactilVendidoAlteradoEEliminado shows the same call with the right.
        e.ClicarCodigo();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Operação só autorizada a supervisores."});
        e.NovaFicha();
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
        EXPECT_FALSE(e.EcrCodigo->isEnabled()) << "a new product's code comes with the save";
        EXPECT_EQ(QApplication::focusWidget(), e.EcrTxt[0]);
        e.AnularAlteracoes();
        // Cancelling a new card ends in InserirFicha, an empty card with no product, where
        // cancelling a change to a stored product returned to ConsultaFicha.
        EXPECT_EQ(e.Modo, EcraFichaProduto::InserirFicha);
    });
}

// Two stations change the same product: the one that saves second is told, keeps its edits,
// and "ANULAR" shows what the other one stored. A cancelled price pad changes nothing.
TEST_P(FichaProdutoEcra, DoisPostosNoEcra)
{
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    // Switches the answer of the price pad between the two calls to TocarPreco: first cancelled,
    // then confirmed with 0.95.
    bool cancela = true;
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.IdProdutoActual = id;
            ASSERT_TRUE(e.CarregarFicha(true));
            const Currency antes = e.EcrPreco[0]->valor();
            e.TocarPreco(0);
            EXPECT_EQ(e.EcrPreco[0]->valor(), antes);
            EXPECT_FALSE(e.FichaAlterada);
            cancela = false;
            e.TocarPreco(0);
            EXPECT_EQ(e.EcrPreco[0]->valor(), Currency::fromText("0.95"));
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            {
                // A connection of its own plays the other station. It loads and saves after the
                // card was loaded, which makes the card's copy out of date, and it closes at the
                // end of this block, before the card tries to save.
                db::Connection outro(connectionString());
                FichaProduto::Produto p;
                ASSERT_TRUE(FichaProduto::Carregar(outro, id, 1, p));
                p.Pvp[0] = Currency::fromText("0.85");
                FichaProduto::Contexto ctx;
                ctx.dataTrabalho = QDate::currentDate();
                // Must really be stored, or the conflict that the rest of the test looks for would
                // never arise.
                ASSERT_EQ(FichaProduto::Gravar(outro, p, false, ctx).resultado, FichaProduto::Resultado::Gravado);
            }
            kvtest::dialogs().clear();
            EXPECT_FALSE(e.GravarRegisto());
            ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
            EXPECT_TRUE(kvtest::dialogs().messages()[0].contains("alterado noutro posto"));
            EXPECT_EQ(e.EcrPreco[0]->valor(), Currency::fromText("0.95")) << "the card keeps the operator's edits";
            // Reloads from the database and not from the card's earlier copy: the price goes from
            // the edited 0.95 to the 0.85 of the other station.
            e.AnularAlteracoes();
            EXPECT_EQ(e.EcrPreco[0]->valor(), Currency::fromText("0.85"));
        },
        [&](QObject& j) {
            if (!cancela) return precoPad(j, "0.95");
            auto* q = qobject_cast<widgets::FrmQtValor*>(&j);
            // Cancelling is told twice, by bOk and by the result returned, so the pad looks
            // cancelled whichever one its caller reads.
            if (q) q->bOk = false;
            return int(QDialog::Rejected);
        });
    // Still the other station's price, so the refused save wrote nothing over it.
    EXPECT_EQ(cn().Scalar("SELECT PvpProduto FROM Produto WHERE IdProduto = ?", {id}).toDouble(), 0.85);
}

// The options panel edits the options kept in the notes text; the save stores them.
TEST_P(FichaProdutoEcra, OpcoesDoProduto)
{
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    // The leading ">" marks the notes as a list of options parted by semicolons; this text gives
    // the panel one entry, "Curto".
    exec("UPDATE Produto SET ObsProduto = '> Curto;' WHERE RefProduto = 'CAF001'");
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.IdProdutoActual = id;
            ASSERT_TRUE(e.CarregarFicha(true));
            e.EcrTab->setCurrentIndex(1);
            e.AbrirOpcoes();
            // The panel began with "Curto"; " Com gelo " was added without its outer spaces and
            // moved up, so the notes read "Com gelo" first and keep the ">" in front and the
            // semicolon after each option.
            EXPECT_EQ(e.EcrObs->toPlainText(), "> Com gelo; Curto;");
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            ASSERT_TRUE(e.GravarRegisto());
        },
        [&](QObject& j) {
            auto* d = qobject_cast<QDialog*>(&j);
            if (!d || d->objectName() != "PainelOpcoes") return int(QDialog::Rejected);
            d->show();
            auto* lista = d->findChild<QListWidget*>();
            auto* texto = d->findChild<QLineEdit*>();
            EXPECT_EQ(lista->count(), 1);
            // Finds a key by its caption and clicks the first match. A caption that is missing is
            // recorded as a failure, so a renamed key does not pass unnoticed.
            auto tecla = [d](const char* t) {
                for (auto* b : d->findChildren<widgets::BtnEnh*>())
                    if (b->text() == QString::fromUtf8(t)) return b->click();
                ADD_FAILURE() << t;
            };
            QTest::keyClicks(texto, " Com gelo ");
            tecla("Adicionar");
            EXPECT_EQ(lista->count(), 2);
            // Acts on the entry just added without its being selected here, so adding must leave
            // the new entry current.
            tecla("Subir");
            EXPECT_EQ(lista->item(0)->text(), "Com gelo");
            kvtest::gravaEcra(d, "ficha-produto-opcoes");
            tecla("OK");
            // Hands back the result that the OK key gave the dialog. A fixed Accepted would hide
            // an OK that did not close it.
            return d->result();
        });
    EXPECT_EQ(cn().Scalar("SELECT ObsProduto FROM Produto WHERE IdProduto = ?", {id}).toString(), "> Com gelo; Curto;");
}

// Free notes (no leading ">") survive the options panel: confirmed without options they stay
// and nothing is asked; options replace them only when the operator says yes.
TEST_P(FichaProdutoEcra, OpcoesNaoApagamAsNotasLivres)
{
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    exec("UPDATE Produto SET ObsProduto = 'Entrega ao domicílio' WHERE RefProduto = 'CAF001'");
    // One round with the panel: the option to add, the answer to queue (0 queues none), the notes
    // expected on the card afterwards and the questions expected on the way.
    struct Caso { const char* opcao; int resposta; const char* notas; QStringList perguntas; };
    const QStringList pergunta{QStringLiteral("As notas do produto serão substituídas pelas opções. Confirma?")};
    // With the option added, answer 7 ("Não") leaves "Entrega ao domicílio" in place, and answer 6
    // ("Sim") turns the notes into "> Com gelo;".
    const Caso casos[] = {{"", 0, "Entrega ao domicílio", {}}, {"Com gelo", 7, "Entrega ao domicílio", pergunta}, {"Com gelo", 6, "> Com gelo;", pergunta}};
    // No case saves the card, so each one loads the same free notes from the database again.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.resposta);
        abreFicha(
            [&](EcraFichaProduto& e) {
                e.IdProdutoActual = id;
                ASSERT_TRUE(e.CarregarFicha(true));
                e.EcrTab->setCurrentIndex(1);
                kvtest::dialogs().clear();
                if (k.resposta) kvtest::dialogs().answer(k.resposta);
                e.AbrirOpcoes();
                EXPECT_EQ(kvtest::dialogs().messages(), k.perguntas);
                EXPECT_EQ(e.EcrObs->toPlainText(), QString::fromUtf8(k.notas));
            },
            [&](QObject& j) {
                auto* d = qobject_cast<QDialog*>(&j);
                if (!d || d->objectName() != "PainelOpcoes") return int(QDialog::Rejected);
                d->show();
                // Free notes are not split into options: the panel opens empty although the
                // product has a text.
                EXPECT_EQ(d->findChild<QListWidget*>()->count(), 0);
                if (*k.opcao) {
                    QTest::keyClicks(d->findChild<QLineEdit*>(), k.opcao);
                    for (auto* b : d->findChildren<widgets::BtnEnh*>())
                        if (b->text() == "Adicionar") b->click();
                }
                for (auto* b : d->findChildren<widgets::BtnEnh*>())
                    if (b->text() == "OK") b->click();
                return d->result();
            });
    }
}

// Bad input on the card: a clear message each, nothing written.
TEST_P(FichaProdutoEcra, EntradasMasNoEcra)
{
    exec("UPDATE Produto SET CodBarraProduto = '5600000000027' WHERE RefProduto = 'CAF002'");
    // A picture of the whole table, taken after the barcode above was set, so that any later
    // difference comes from the card.
    const QString antes = kvtest::CadaFalha::retrato(cn(), "Produto");
    abreFicha([&](EcraFichaProduto& e) {
        e.NovaFicha();
        QTest::keyClicks(e.EcrTxt[0], "Duplicado");
        // The barcode just given to CAF002, so the new product collides with one that is already
        // stored.
        e.EcrTxt[5]->setText("5600000000027");
        kvtest::dialogs().clear();
        EXPECT_FALSE(e.GravarRegisto());
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Código de Barras indicado está associado a outro produto"});
        // The refusal also takes the operator to the field at fault.
        EXPECT_EQ(QApplication::focusWidget(), e.EcrTxt[5]);
        e.EcrTxt[5]->clear();
        // Letters never reach a price: the box refuses the key and says why.
        kvtest::dialogs().clear();
        e.EcrPreco[1]->setFocus();
        const QString preco = e.EcrPreco[1]->text();
        QTest::keyClicks(e.EcrPreco[1], "ab");
        EXPECT_EQ(e.EcrPreco[1]->text(), preco);
        EXPECT_FALSE(kvtest::dialogs().messages().isEmpty());
        // A description past its column (set by paste or program) is refused whole.
        e.EcrTxt[0]->setMaxLength(20000);
        e.EcrTxt[0]->setText(QString(10000, u'x'));
        kvtest::dialogs().clear();
        EXPECT_FALSE(e.GravarRegisto());
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"O campo \"Descrição\" tem 10000 caracteres; o máximo é 50."});
        // VAT zero without an exemption reason.
        e.EcrTxt[0]->setText("Sem IVA");
        // The description is valid again by now, so the missing reason is the only thing left for
        // the save to refuse.
        escolhe(e.EcrCombo[2], "0");
        kvtest::dialogs().clear();
        EXPECT_FALSE(e.GravarRegisto());
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{"Taxa de IVA a zero, tem de indicar o motivo da isenção de IVA."});
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha) << "the card keeps its edits";
        // Used by the close that abreFicha makes after these steps, as the card still holds
        // unsaved changes.
        kvtest::dialogs().answer(6); // leaving with unsaved changes asks
    });
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "Produto"), antes);
    // Quotes and semicolons are kept as typed.
    abreFicha([&](EcraFichaProduto& e) {
        e.NovaFicha();
        QTest::keyClicks(e.EcrTxt[0], "Vinho d'Alva \"tinto\"; 1;");
        ASSERT_TRUE(e.GravarRegisto());
    });
    // The apostrophe is stored as "´", so the query has to look for "d´Alva"; the double quotes
    // and the semicolons are stored unchanged.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE DescProduto = ?", {QString::fromUtf8("Vinho d´Alva \"tinto\"; 1;")}).toInt(), 1);
}

// The screens at the smallest and a larger size, with each page, the older screen, a missing
// and a damaged picture, the quick-key pick panel, the group filter and the search.
TEST_P(FichaProdutoEcra, EcrasCabemNaJanela)
{
    // Gives CAF001 one component, CAF002, so that the composition page has exactly one row to
    // show.
    exec("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto, PrProdutoComposto) "
         "SELECT P.IdProduto, C.IdProduto, 1, 2, 0.8 FROM Produto P, Produto C WHERE P.RefProduto = 'CAF001' AND C.RefProduto = 'CAF002'");
    // Points CAF001 at the damaged picture of SetUp. The note is the one stored value that the
    // pick panel has to offer further down.
    exec("UPDATE Produto SET ImagemProduto = 'estragada.png', Obs1Produto = 'Balcão' WHERE RefProduto = 'CAF001'");
    exec("UPDATE Produto SET ImagemProduto = 'nao-existe.png' WHERE RefProduto = 'CAF002'");
    for (QSize tamanho : {QSize(800, 600), QSize(1280, 1024)}) {
        const QString t = QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height());
        abreFicha(
            [&](EcraFichaProduto& e) {
                const qint64 caf = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
                e.IdProdutoActual = caf;
                ASSERT_TRUE(e.CarregarFicha(true));
                cabe(e, "ficha-produto-" + t);
                e.EcrTab->setCurrentIndex(1);
                // The "icone" property tells the no-image picture from the product's own, which
                // the pixmap alone would not show.
                EXPECT_TRUE(e.Imagem->property("icone").toBool()) << "a damaged picture shows the no-image picture";
                cabe(e, "ficha-produto-outra-" + t);
                e.EcrTab->setCurrentIndex(2);
                EXPECT_EQ(e.GridPC->LinhasDados(), 1);
                cabe(e, "ficha-produto-composicao-stock-" + t);
                e.EcrTab->setCurrentIndex(0);
                // Search as you type narrows the list to what begins so.
                e.TxtPesq->setFocus();
                QTest::keyClicks(e.TxtPesq, "caf");
                EXPECT_EQ(e.GridDados->LinhasDados(), 3);
                cabe(e, "lista-produtos-pesquisa-" + t);
                // The key works as a switch: the first call turns the search off and locks its
                // box, the second opens it again.
                e.BotaoPesquisa();
                EXPECT_FALSE(e.TxtPesq->isEnabled());
                e.BotaoPesquisa();
                // The family group filter.
                if (e.OptGrupo[1]->isEnabled()) {
                    e.OpcaoGrupo(1);
                    // When the family is not listed, value(0) gives a null item and row gives -1,
                    // which the next line skips.
                    const int cafetaria = e.ListaGrupo->row(e.ListaGrupo->findItems("Cafetaria", Qt::MatchExactly).value(0));
                    if (cafetaria >= 0) {
                        e.ValorGrupo(cafetaria);
                        EXPECT_GT(e.GridDados->LinhasDados(), 0);
                        // Above zero and below 30: the filter has to leave something out and still
                        // find the family's products.
                        EXPECT_LT(e.GridDados->LinhasDados(), 30);
                    }
                    cabe(e, "lista-produtos-grupo-" + t);
                    // Takes the group filter off again, so the rest of the steps see the whole
                    // list.
                    e.OpcaoGrupo(0);
                }
                // The quick-key pick panel of the first notes field.
                e.AbrirEscolha(2);
            },
            [&](QObject& j) {
                auto* d = qobject_cast<QDialog*>(&j);
                if (!d || d->objectName() != "PainelEscolha") return int(QDialog::Rejected);
                // Half the window's size each way, so the panel is tried at a size that goes with
                // the window under test.
                d->resize(tamanho.width() / 2, tamanho.height() / 2);
                d->show();
                auto* lista = d->findChild<QListWidget*>();
                EXPECT_EQ(lista->count(), 1);
                kvtest::gravaEcra(d, "grupos-teclas-rapidas-" + t);
                d->reject();
                return int(QDialog::Rejected);
            },
            tamanho);
    }
    // The older screen: the list first, the card on its key.
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(true);
    abreFicha(
        [&](EcraFichaProduto& e) {
            EXPECT_TRUE(e.Antigo);
            EXPECT_FALSE(e.VerFicha);
            cabe(e, "ficha-produto-antiga-lista");
            e.AlternarVista();
            EXPECT_TRUE(e.VerFicha);
            EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
            cabe(e, "ficha-produto-antiga-ficha");
        },
        {}, QSize(800, 600));
    // The setting belongs to the shared configuration and not to this window, so it is put back by
    // hand.
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(false);
}

// The group band of the newer list: "Todos" over both rows of the first column, the shortcut
// field over the second row of the other two, the value list with its buttons at its top and
// bottom. The keys take the sale screen's pictures of their keys; a key without one keeps its text.
TEST_P(FichaProdutoEcra, FaixaDosGruposEImagensDasTeclas)
{
    QPixmap imagem(24, 24);
    imagem.fill(Qt::darkGreen);
    QStringList pedidas;
    // Gives a picture to three keys only and a null one to the others, so both outcomes can be
    // checked, and notes each request as "list:key".
    kvtest::servicos().imagens = [&](const QString& lista, const QString& chave) {
        pedidas << lista + ":" + chave;
        return chave == "GRAVAR" || chave == "GRUPO" || chave == "ABRIR" ? imagem : QPixmap();
    };
    for (QSize tamanho : {QSize(800, 600), QSize(1280, 1024)}) {
        abreFicha(
            [&](EcraFichaProduto& e) {
                // Gives a widget's rectangle in the coordinates of the group band. Widgets with
                // different parents could not be compared by their own geometry.
                auto g = [&](QWidget* w) { return QRect(w->mapTo(e.frGrupos, QPoint(0, 0)), w->size()); };
                const QRect todos = g(e.OptGrupo[0]), grupo = g(e.OptGrupo[1]), sub = g(e.OptGrupo[2]), atalho = g(e.OptGrupo[3]);
                auto* lbl = e.frGrupos->findChild<QLabel*>("lblGrupo");
                ASSERT_NE(lbl, nullptr);
                EXPECT_EQ(lbl->text(), "Grupos");
                EXPECT_LT(g(lbl).bottom(), todos.top());
                EXPECT_EQ(grupo.top(), sub.top());
                EXPECT_EQ(todos.top(), grupo.top());
                // QRect's bottom is the last row of pixels inside, so equal values mean that the
                // two end on the same line.
                EXPECT_EQ(todos.bottom(), atalho.bottom()) << "Todos spans both rows";
                EXPECT_GT(atalho.top(), grupo.bottom());
                EXPECT_EQ(atalho.left(), grupo.left());
                EXPECT_EQ(atalho.right(), sub.right()) << "the shortcut field spans two columns";
                // Two pixels of play, since a width shared between columns need not divide evenly.
                EXPECT_NEAR(todos.width(), grupo.width(), 2);
                EXPECT_NEAR(grupo.width(), sub.width(), 2);
                const QRect lista = g(e.ListaGrupo), acima = g(e.btLista[0]), abaixo = g(e.btLista[1]);
                EXPECT_GT(lista.top(), atalho.bottom());
                EXPECT_EQ(lista.left(), todos.left());
                EXPECT_EQ(acima.top(), lista.top());
                EXPECT_EQ(abaixo.bottom(), lista.bottom());
                EXPECT_GT(acima.left(), lista.right());
                EXPECT_NEAR(acima.right(), sub.right(), 2);
                // Pictures: from the sale screen's list by the key's name.
                EXPECT_TRUE(pedidas.contains("ListaImgGlobal:GRAVAR"));
                EXPECT_FALSE(e.Tecla("GRAVAR")->icon().isNull());
                EXPECT_TRUE(e.Tecla("NOVO")->icon().isNull());
                // The tool bar makes the button for an action itself; it has to be asked for,
                // because the style belongs to the button and the icon to the action.
                auto* gravar = qobject_cast<QToolButton*>(e.TBar->widgetForAction(e.Tecla("GRAVAR")));
                auto* novo = qobject_cast<QToolButton*>(e.TBar->widgetForAction(e.Tecla("NOVO")));
                ASSERT_TRUE(gravar && novo);
                EXPECT_EQ(gravar->toolButtonStyle(), Qt::ToolButtonIconOnly);
                EXPECT_EQ(novo->toolButtonStyle(), Qt::ToolButtonTextOnly);
                EXPECT_EQ(gravar->toolTip(), "Gravar") << "the key still says what it does";
                // Only a supervisor's touch on a title shows the toolbar, which the picture saved
                // next should include. The right is withdrawn straight after, before the next size
                // opens the window again.
                users::userFact().Supervisor = true;
                QTest::mouseClick(e.lblTitulo[0], Qt::LeftButton);
                cabe(e, QStringLiteral("lista-produtos-faixa-grupos-%1x%2").arg(tamanho.width()).arg(tamanho.height()));
                users::userFact().Supervisor = false;
            },
            {}, tamanho);
    }
    // The older screen's side bar: its list items' pictures, the other items as designed.
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(true);
    abreFicha(
        [&](EcraFichaProduto& e) {
            auto item = [&](const char* k) { return e.BTBar->findChild<widgets::BtnEnh*>(QStringLiteral("BTBar_") + k); };
            // The four items are checked together before use, since a lookup by object name gives
            // null for an item that is not there.
            ASSERT_TRUE(item("GRUPO") && item("ABRIR") && item("FECHAR") && item("GERAL"));
            EXPECT_FALSE(item("GRUPO")->Picture().isNull());
            EXPECT_FALSE(item("ABRIR")->Picture().isNull());
            EXPECT_TRUE(item("FECHAR")->Picture().isNull()) << "a missing picture is skipped";
            EXPECT_TRUE(item("GERAL")->Picture().isNull());
            cabe(e, "ficha-produto-antiga-barra-imagens");
        },
        {}, QSize(800, 600));
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(false);
    // The hook refers to locals of this test, so it goes before they do.
    kvtest::servicos().imagens = nullptr;
}

// The toolbar: hidden until a supervisor touches a title; the sort dialog reorders the list,
// a plain reload keeps it, "LAYOUT" saves it as a view that the next opening applies.
TEST_P(FichaProdutoEcra, BarraEVistasGuardadas)
{
    // The expected ends of the list come from the database, so the test does not depend on which
    // products the demo data holds.
    const QString primeiro = cn().Scalar("SELECT MIN(DescProduto) FROM Produto").toString();
    const QString ultimo = cn().Scalar("SELECT MAX(DescProduto) FROM Produto").toString();
    abreFicha(
        [&](EcraFichaProduto& e) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return e.IdProdutoActual > 0; }, 10000));
            EXPECT_FALSE(e.TBar->isVisible());
            QTest::mouseClick(e.lblTitulo[0], Qt::LeftButton);
            EXPECT_FALSE(e.TBar->isVisible()) << "only a supervisor shows the toolbar";
            users::userFact().Supervisor = true;
            QTest::mouseClick(e.lblTitulo[1], Qt::LeftButton);
            ASSERT_TRUE(e.TBar->isVisible());
            EXPECT_FALSE(e.Tecla("NOVO")->isEnabled()) << "mode 3 leaves the key off";
            EXPECT_TRUE(e.Botaox[6]->isEnabled());
            EXPECT_FALSE(e.cbViews->isEnabled()) << "no saved view yet";
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), primeiro);
            // A title click turns an ascending column round, and back.
            const int desc = e.GridDados->Coluna("DescProduto")->Indice;
            // The list opens ascending by description, so the first click turns it round and the
            // last product comes to the top; the second click restores it.
            e.OrdenarPeloCabecalho(desc);
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), ultimo);
            e.OrdenarPeloCabecalho(desc);
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), primeiro);
            // Opens the sort dialog, which the second function fills in as descending by
            // description.
            e.MenuGrelha("ORDENAR");
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), ultimo);
            EXPECT_FALSE(e.Tecla("REFRESCAR")->isEnabled()) << "the newer screen reloads by its own keys";
            // Reloads without asking for a new order; the check below shows that the order chosen
            // in the dialog is still in force.
            e.CarregarLista(false);
            listaPosta(e);
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), ultimo) << "a plain reload keeps the operator's order";
            // Opens the layout dialog, where the second function names the view and creates it.
            // The box of views then has one entry, already chosen.
            e.TeclaBarra("LAYOUT");
            EXPECT_EQ(e.cbViews->count(), 1);
            EXPECT_EQ(e.cbViews->currentText(), "Ao contrário");
            for (QSize t : {QSize(800, 600), QSize(1280, 1024)}) {
                e.setGeometry(QRect(QPoint(0, 0), t));
                (void)kvtest::mostraPronto(&e, t);
                EXPECT_EQ(e.size(), t) << "the toolbar fits the window";
                cabe(e, QStringLiteral("ficha-produto-barra-%1x%2").arg(t.width()).arg(t.height()));
            }
            e.TeclaBarra("SAIR");
            EXPECT_FALSE(e.TBar->isVisible());
            EXPECT_TRUE(e.isVisible()) << "the newer screen's exit key hides only the toolbar";
        },
        [&](QObject& j) {
            // The same class serves for sorting and for grouping, so the mode is checked as well
            // as the type.
            if (auto* o = qobject_cast<widgets::frm2004Chaves*>(&j); o && o->modo() == widgets::frm2004Chaves::Modo::Ordenar) {
                // Carregar has to come first: the next line searches the field combo for an entry.
                o->Carregar();
                o->cbField(0)->setCurrentIndex(o->cbField(0)->findText(QString::fromUtf8("Descrição")));
                o->OptOrd(1)->setChecked(true);
                o->Aplicar();
                return int(QDialog::Accepted);
            }
            if (auto* l = qobject_cast<widgets::frm2004Layout*>(&j)) {
                l->Carregar();
                l->txtVista()->setText(QString::fromUtf8("Ao contrário"));
                l->Nova();
                return l->result();
            }
            return int(QDialog::Rejected);
        },
        QSize(1024, 768));
    // A second window has only what was stored to go by, so the descending order can come from
    // nowhere but the saved view.
    abreFicha([&](EcraFichaProduto& e) {
        EXPECT_TRUE(e.cbViews->isEnabled());
        EXPECT_EQ(e.cbViews->currentText(), "Ao contrário");
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.GridDados->LinhasDados() > 0; }, 10000));
        EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), ultimo) << "the saved view orders the list again";
    });
}

// The printed list: the header and titles of the grid, one line a product, and "Pag. n/m"
// on every page; the preview key shows it.
TEST_P(FichaProdutoEcra, ImprimirLista)
{
    // Every pass copies the whole table and so doubles it: 30 products would become 60, 120 and
    // 240. The number in front keeps the copies' codes apart, and the description is cut to the 50
    // characters its column holds.
    for (const char* p : {"1", "2", "3"})
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto) SELECT '%1' || RefProduto, SUBSTR('#%1 ' || DescProduto, 1, 50) "
                            "FROM Produto").arg(QString::fromLatin1(p)));
    const int total = cn().Scalar("SELECT COUNT(*) FROM Produto").toInt();
    bool mostrou = false;
    abreFicha(
        [&](EcraFichaProduto& e) {
            // Waits for all the rows, as the report is compared with the table's full count.
            ASSERT_TRUE(QTest::qWaitFor([&] { return e.GridDados->LinhasDados() == total; }, 10000));
            report::Relatorio rel;
            e.MontaRelatorioLista(rel);
            ASSERT_TRUE(kvtest::feito(rel.Run()));
            // With one page only, the "Pag. n/m" checks would prove little.
            ASSERT_GT(rel.PageCount(), 1) << total;
            QTemporaryDir dir;
            const QString txt = dir.filePath("lista.txt");
            if (const platform::Resultado r = report::Exportacao::Texto(rel, txt); !r) FAIL() << r.paraRegisto().toStdString();
            QFile f(txt);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(f.readAll());
            EXPECT_TRUE(texto.contains("TABELAS")) << texto.left(400).toStdString();
            const int n = rel.PageCount();
            int linhas = 0;
            bool titulo = false;
            for (int p = 0; p < n; ++p) {
                bool rodape = false;
                for (const auto& l : report::Exportacao::Linhas(rel, p)) {
                    // The cells of a line are joined without their outer spaces, so the footer
                    // reads "Pag.1/5" however its parts are spread over the cells.
                    QString junto;
                    for (const auto& c : l.celulas) {
                        junto += c.texto.trimmed();
                        titulo = titulo || c.texto == QString::fromUtf8("Descrição");
                        if (c.texto.startsWith("#1 ")) ++linhas;
                    }
                    rodape = rodape || junto == QStringLiteral("Pag.%1/%2").arg(p + 1).arg(n);
                }
                EXPECT_TRUE(rodape) << "page " << p + 1;
            }
            // Only the first pass wrote descriptions that begin with "#1 "; its copies made later
            // begin with "#2 " or "#3 ". That leaves an eighth of the table: 30 lines out of 240.
            EXPECT_EQ(linhas, total / 8) << "every product printed once";
            EXPECT_TRUE(titulo) << "the column titles head each page";
            e.TeclaBarra("PREVIEW");
        },
        [&](QObject& j) {
            // Sets mostrou as proof that the preview key really opened the viewer, and rejects it
            // once its picture is saved.
            if (auto* v = qobject_cast<report::frmVisualizador*>(&j)) {
                mostrou = true;
                v->resize(800, 600);
                v->show();
                kvtest::gravaEcra(v, "lista-produtos-pre-visualizacao");
            }
            return int(QDialog::Rejected);
        });
    EXPECT_TRUE(mostrou);
}

// The older screen: the 45-column list with its value lists, the letter jump on codes, the
// side bar's groups and items, and the unsaved-changes question on leaving the card.
TEST_P(FichaProdutoEcra, EcraAntigoListaEBarraLateral)
{
    // Family 0 stands for no family here. The note is the same word as the next product's but with
    // spaces around it, so the two should become one entry in the value list.
    exec("UPDATE Produto SET IdFamilia = 0, Obs1Produto = ' Balcão ' WHERE RefProduto = 'CAF001'");
    exec("UPDATE Produto SET Obs1Produto = 'Balcão' WHERE RefProduto = 'CAF002'");
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(true);
    int grupos = 0;
    abreFicha(
        [&](EcraFichaProduto& e) {
            ASSERT_FALSE(e.VerFicha);
            EXPECT_EQ(e.GridDados->Colunas().size(), 45u);
            EXPECT_EQ(e.GridDados->ColunasVisiveis().size(), 14);
            EXPECT_EQ(e.GrupoBarra(), "LISTA");
            EXPECT_TRUE(e.TBar->isVisible());
            EXPECT_FALSE(e.Tecla("LISTAR")->isEnabled());
            EXPECT_TRUE(e.Tecla("FICHA")->isEnabled());
            // Value lists: a product without family, each distinct note once.
            e.GridDados->Coluna("IdFamilia")->Visivel = true;
            e.GridDados->Aplica();
            int linha = -1;
            for (int i = 0; i < e.GridDados->LinhasCount(); ++i)
                if (e.GridDados->TextoCelula(i, "RefProduto").trimmed() == "CAF001") linha = i;
            ASSERT_GE(linha, 0);
            EXPECT_EQ(e.GridDados->TextoCelula(linha, "IdFamilia"), "S/ Familia");
            int balcao = 0;
            // Adds one for each entry with this text. A result of 2 would mean that the padded
            // note was listed apart.
            for (const auto& [v, t] : e.GridDados->Coluna("Obs1Produto")->ListaValores) balcao += t == QString::fromUtf8("Balcão");
            EXPECT_EQ(balcao, 1);
            // A letter moves the list to the first code at or after it.
            e.GridDados->setFocus();
            e.NavegarLista(0);
            // Sent to the grid from its first row, so a row whose code begins with C is reached by
            // the key and not by where the list stood.
            QTest::keyClick(e.GridDados, Qt::Key_C);
            EXPECT_TRUE(e.GridDados->TextoCelula(e.GridDados->currentIndex().row(), "RefProduto").startsWith("C"));
            EXPECT_EQ(e.size(), QSize(800, 600));
            cabe(e, "ficha-produto-antiga-lista-800x600");
            e.ItemBarra("GRUPO");
            // Shows that the item opened the grouping dialog once; the dialog's own answer chooses
            // the family.
            EXPECT_EQ(grupos, 1);
            EXPECT_FALSE(e.GridDados->Coluna("DescFamilia")->Visivel) << "the column grouped by is hidden";
            EXPECT_GT(e.GridDados->GruposCount(), 0);
            e.ItemBarra("FECHAR");
            e.ItemBarra("ABRIR");
            // To the card: "Ficha" shows it without a question; an edit asks before leaving.
            for (int i = 0; i < e.GridDados->LinhasCount(); ++i)
                if (e.GridDados->LinhaDados(i) >= 0) {
                    e.GridDados->setCurrentIndex(e.GridDados->model()->index(i, 1));
                    break;
                }
            e.AbrirGrupoBarra("FICHA");
            ASSERT_TRUE(e.VerFicha);
            EXPECT_EQ(e.GrupoBarra(), "FICHA");
            EXPECT_FALSE(e.Tecla("FICHA")->isEnabled());
            EXPECT_FALSE(e.cbViews->isVisible());
            QTest::keyClicks(e.EcrTxt[7], "x");
            ASSERT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            kvtest::dialogs().clear();
            // "Não" to leaving. Both ways back to the list are tried, the toolbar key and the side
            // bar's group, and the group shown must go back to "FICHA" with the card.
            kvtest::dialogs().answer(7);
            e.TeclaBarra("LISTAR");
            EXPECT_TRUE(e.VerFicha) << "\"Não\" keeps the card";
            EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QString::fromUtf8("Alteração de dados não estão gravadas.\rDeseja Continuar ?")});
            EXPECT_TRUE(e.FichaAlterada);
            kvtest::dialogs().answer(7);
            e.AbrirGrupoBarra("LISTA");
            EXPECT_TRUE(e.VerFicha);
            EXPECT_EQ(e.GrupoBarra(), "FICHA");
            // With the edits dropped, the same key leaves the card without a question.
            e.AnularAlteracoes();
            e.TeclaBarra("LISTAR");
            EXPECT_FALSE(e.VerFicha);
            // Works as a switch on the touch keyboard: once hides it, once more brings it back.
            e.TeclaBarra("TECLA");
            EXPECT_FALSE(e.Teclado->isVisible());
            e.TeclaBarra("TECLA");
            EXPECT_TRUE(e.Teclado->isVisible());
            e.setGeometry(QRect(0, 0, 1280, 1024));
            EXPECT_TRUE(kvtest::mostraPronto(&e, QSize(1280, 1024)));
            cabe(e, "ficha-produto-antiga-lista-1280x1024");
            e.AlternarVista();
            cabe(e, "ficha-produto-antiga-ficha-1280x1024");
            // Back to the small size after the large one, since a layout that has grown may refuse
            // to shrink.
            e.setGeometry(QRect(0, 0, 800, 600));
            (void)kvtest::mostraPronto(&e, QSize(800, 600));
            EXPECT_EQ(e.size(), QSize(800, 600));
            cabe(e, "ficha-produto-antiga-ficha-800x600");
        },
        [&](QObject& j) {
            if (auto* g = qobject_cast<widgets::frm2004Chaves*>(&j); g && g->modo() == widgets::frm2004Chaves::Modo::Agrupar) {
                ++grupos;
                g->Carregar();
                g->cbField(0)->setCurrentIndex(g->cbField(0)->findText("Design. Familia"));
                g->Aplicar();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        },
        QSize(800, 600));
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(false);
}

// F8 in the exemption code opens the exemption picker; its choice lands in the box.
// The model is kept with the product; locked and editable fields take their colours.
TEST_P(FichaProdutoEcra, IsencaoModeloECores)
{
    // A made-up exemption code, so that finding it on the card and in the product can only come
    // from the picker's answer.
    exec("INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva) VALUES ('ZZ9', 'Isento de teste', 'M99')");
    const QString codigo = "ZZ9";
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    QString titulo;
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.IdProdutoActual = id;
            ASSERT_TRUE(e.CarregarFicha(true));
            EXPECT_EQ(e.EcrTxt[1]->palette().color(QPalette::Base), widgets::corQt(0x80000005u));
            e.EcrComboCod->setFocus();
            // The title noted by the picker is still empty after another key, which shows that no
            // picker was opened.
            QTest::keyClick(e.EcrComboCod, Qt::Key_A);
            EXPECT_TRUE(titulo.isEmpty()) << "only F8 opens the picker";
            QTest::keyClick(e.EcrComboCod, Qt::Key_F8);
            EXPECT_EQ(titulo, QString::fromUtf8("IVA - Códigos de Isenção"));
            EXPECT_EQ(e.EcrComboCod->currentText(), codigo);
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            e.EcrTab->setCurrentIndex(1);
            e.EcrTxt[2]->setText("Modelo 'A'; 2");
            ASSERT_TRUE(e.GravarRegisto()) << kvtest::dialogs().messages().join(u'|').toStdString();
            e.NovaFicha();
            // Brings the card to its empty state without a product, where the fields are locked
            // and take the other colours.
            e.AnularAlteracoes();
            ASSERT_EQ(e.Modo, EcraFichaProduto::InserirFicha);
            EXPECT_EQ(e.EcrTxt[1]->palette().color(QPalette::Base), widgets::corQt(0x8000000Fu)) << "locked: button face";
            EXPECT_EQ(e.EcrTxt[1]->palette().color(QPalette::Text), widgets::corQt(0x80000010u));
        },
        [&](QObject& j) {
            auto* t = qobject_cast<widgets::frmTabSelGeral*>(&j);
            if (!t) return int(QDialog::Rejected);
            titulo = t->TabelaInfo;
            // A choice is told by Seleccionou with the code in TabelaC1, not only by the result
            // returned.
            t->Seleccionou = true;
            t->TabelaC1 = codigo;
            return int(QDialog::Accepted);
        });
    EXPECT_EQ(cn().Scalar("SELECT CodIIvaProduto FROM Produto WHERE IdProduto = ?", {id}).toString().trimmed(), codigo);
    // The apostrophes come back as "´", as in the descriptions.
    EXPECT_EQ(cn().Scalar("SELECT ModProduto FROM Produto WHERE IdProduto = ?", {id}).toString(), QString::fromUtf8("Modelo ´A´; 2"));
}

// With the station validating its quick pages, the shortcut notes field is locked and its pick
// panel offers the quick pages; two stations setting it at once: the second is told.
TEST_P(FichaProdutoEcra, PaginasRapidasNoAtalho)
{
    QTemporaryDir dir;
    QFile lista(dir.filePath("listateste.txt"));
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.write("# teste\nGRUPO=1\nATALHO=1\n");
    // Closed here so that the lines are in the file before the settings are told to read it.
    lista.close();
    clsPostoVenda& p = posto();
    // The station's settings come back whatever the test's outcome.
    struct Repoe {
        clsPostoVenda& p;
        QString ficheiro;
        ~Repoe()
        {
            p.setRapidosValida(false);
            p.RapidosClear();
            p.setFileListaProdutos(ficheiro);
        }
    } repoe{p, p.FileListaProdutos()};
    // Given without the ".txt" that the file on disk has.
    p.setFileListaProdutos(dir.filePath("listateste"));
    p.setRapidosValida(true);
    p.RapidosClear();
    p.RapidosAdd(QString::fromUtf8("Cafés"));
    p.RapidosAdd("Bolos");
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    QStringList oferecidos;
    bool limpar = false;
    abreFicha(
        [&](EcraFichaProduto& e) {
            EXPECT_EQ(e.CampoAtalhos(), 0);
            e.IdProdutoActual = id;
            ASSERT_TRUE(e.CarregarFicha(true));
            EXPECT_FALSE(e.EcrListas[0]->isEnabled()) << "the shortcut field takes only the quick pages";
            EXPECT_TRUE(e.EcrListas[1]->isEnabled());
            // Choice 2 is the first notes field, EcrListas[0], here the shortcut field. The
            // panel's second row is taken, so "Bolos" lands in it although the field itself is
            // locked.
            e.AbrirEscolha(2);
            EXPECT_EQ(oferecidos, (QStringList{QString::fromUtf8("Cafés"), "Bolos"}));
            EXPECT_EQ(e.EcrListas[0]->text(), "Bolos");
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            EXPECT_FALSE(e.EcrListas[0]->isEnabled());
            {
                // The other station stores "Cafés" while the card holds "Bolos" unsaved, so the
                // save that follows has to be refused.
                db::Connection outro(connectionString());
                FichaProduto::Produto q;
                ASSERT_TRUE(FichaProduto::Carregar(outro, id, 1, q));
                q.Obs[0] = QString::fromUtf8("Cafés");
                FichaProduto::Contexto ctx;
                ctx.dataTrabalho = QDate::currentDate();
                ASSERT_EQ(FichaProduto::Gravar(outro, q, false, ctx).resultado, FichaProduto::Resultado::Gravado);
            }
            kvtest::dialogs().clear();
            EXPECT_FALSE(e.GravarRegisto());
            ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
            EXPECT_TRUE(kvtest::dialogs().messages()[0].contains("alterado noutro posto"));
            e.AnularAlteracoes();
            EXPECT_EQ(e.EcrListas[0]->text(), QString::fromUtf8("Cafés"));
            // Chosen again on top of the reloaded product: the same value is now saved, because
            // the card is up to date.
            e.AbrirEscolha(2);
            ASSERT_TRUE(e.GravarRegisto());
            // The clear key empties the field.
            limpar = true;
            e.AbrirEscolha(2);
            EXPECT_TRUE(e.EcrListas[0]->text().isEmpty());
            // The emptied field is not saved, so the table still holds "Bolos" at the end.
            e.AnularAlteracoes();
        },
        [&](QObject& j) {
            auto* d = qobject_cast<QDialog*>(&j);
            if (!d || d->objectName() != "PainelEscolha") return int(QDialog::Rejected);
            auto* l = d->findChild<QListWidget*>();
            // Emptied on each opening, so the list compared is that of the latest panel.
            oferecidos.clear();
            for (int i = 0; i < l->count(); ++i) oferecidos << l->item(i)->text();
            l->setCurrentRow(1);
            for (auto* b : d->findChildren<widgets::BtnEnh*>())
                if (b->text() == (limpar ? "Limpar" : "Escolher")) b->click();
            return d->result();
        });
    EXPECT_EQ(cn().Scalar("SELECT Obs1Produto FROM Produto WHERE IdProduto = ?", {id}).toString(), "Bolos");
}

// The on-screen keyboard works on the control that last had the focus: a price opens its
// pad, clear-all empties what it may, Enter moves on. The code key takes a code from the touch
// keyboard (in the older screen a keyboard letter on the code opens it too); the document text
// key starts the document text as the description.
TEST_P(FichaProdutoEcra, TecladoNoEcraEDialogos)
{
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    const QString outra = cn().Scalar("SELECT DescProduto FROM Produto WHERE RefProduto = 'CAF002'").toString().trimmed();
    int pads = 0;
    // Counts the price pads and cancels them, so a pad that opens leaves the price as it was.
    auto conta = [&](QObject& j) {
        if (qobject_cast<widgets::FrmQtValor*>(&j)) ++pads;
        return int(QDialog::Rejected);
    };
    abreFicha(
        [&](EcraFichaProduto& e) {
            e.IdProdutoActual = id;
            ASSERT_TRUE(e.CarregarFicha(true));
            const QString preco = e.EcrPreco[1]->text();
            e.EcrPreco[1]->setFocus();
            e.TecladoCaracter("5");
            EXPECT_EQ(pads, 1);
            EXPECT_EQ(e.EcrPreco[1]->text(), preco) << "the character is not typed into a price";
            e.EcrFlag[0]->setFocus();
            const bool activo = e.EcrFlag[0]->isChecked();
            // Clearing does not touch a tick box: its state and the focus stay.
            e.TecladoLimpar();
            EXPECT_EQ(e.EcrFlag[0]->isChecked(), activo);
            EXPECT_EQ(QApplication::focusWidget(), e.EcrFlag[0]);
            e.TxtPesq->setFocus();
            e.TxtPesq->setText("caf");
            e.TecladoLimpar();
            EXPECT_TRUE(e.TxtPesq->text().isEmpty());
            e.EcrTxt[1]->setFocus();
            e.TecladoTecla(Qt::Key_A, 18);
            EXPECT_EQ(QApplication::focusWidget(), e.EcrTxt[1]) << "the Alt combination only gives the focus back";
            e.TecladoEnter();
            EXPECT_NE(QApplication::focusWidget(), e.EcrTxt[1]) << "Enter moves on";
            e.EcrPreco[0]->setFocus();
            // On a price, clearing sets zero straight away without the pad, and counts as a change
            // to the card.
            e.TecladoLimpar();
            EXPECT_EQ(e.EcrPreco[0]->valor(), Currency());
            EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
            e.AnularAlteracoes();
            // The document text key.
            e.EcrFlag[10]->setChecked(false);
            // Spaces and line ends count as no text, so the key fills in the description; with the
            // flag ticked, further down, even a blank text is left alone.
            e.EcrTextoDoc->setPlainText("  \r\n ");
            e.EditarTextoDoc();
            EXPECT_EQ(e.EcrTextoDoc->toPlainText(), e.EcrTxt[0]->text());
            e.EcrFlag[10]->setChecked(true);
            e.EcrTextoDoc->setPlainText(" ");
            e.EditarTextoDoc();
            EXPECT_EQ(e.EcrTextoDoc->toPlainText(), " ") << "a ticked flag leaves the document text alone";
            e.AnularAlteracoes();
        },
        conta);
    exec(QString::fromUtf8("UPDATE Produto SET Obs1Produto = 'Balcão d´ali' WHERE RefProduto = 'CAF002'"));
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(true);
    QString titulo, oferecido;
    abreFicha([&](EcraFichaProduto& e) {
        e.AlternarVista();
        ASSERT_TRUE(e.VerFicha);
        const QString antes = e.EcrCodigo->text();
        // Cancelled: nothing changes.
        QTimer::singleShot(0, [&] {
            widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
            titulo = k.Titulo;
            oferecido = k.texto;
            k.BotaoCancel()->click();
        });
        e.EcrCodigo->setFocus();
        e.TecladoCaracter("X");
        EXPECT_EQ(titulo, "Digitar Código do Produto");
        EXPECT_EQ(oferecido, antes);
        // The dialog was offered the present code and cancelled, so neither the letter X nor
        // anything else has reached the field.
        EXPECT_EQ(e.EcrCodigo->text(), antes) << "the keyboard's letter is not added";
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
        QTimer::singleShot(0, [&] {
            widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
            k.EcrNome()->setText("CAF002");
            k.BotaoOK()->click();
        });
        // The other way to the same dialog, confirmed this time: CAF002 is taken as a code to look
        // up, so the card changes to that product instead of renaming the present one.
        e.btCodigo->click();
        EXPECT_EQ(e.EcrCodigo->text(), "CAF002");
        EXPECT_EQ(e.EcrTxt[0]->text(), outra) << "leaving the code shows the product that has it";
        EXPECT_EQ(e.Modo, EcraFichaProduto::ConsultaFicha);
        EXPECT_TRUE(e.Teclado->isVisible()) << "the keyboard comes back";
        // The notes are lists of the values stored; a keyboard letter opens the text dialog.
        ASSERT_NE(e.EcrListasObs[0], nullptr);
        EXPECT_GE(e.EcrListasObs[0]->findText(QString::fromUtf8("Balcão d'ali")), 0) << "a stored value with \"´\" shows with \"'\"";
        QTimer::singleShot(0, [&] {
            widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
            titulo = k.Titulo;
            k.EcrNome()->setText("Montra");
            k.BotaoOK()->click();
        });
        e.EcrListasObs[1]->setFocus();
        // The keyboard acts on ControloActivo, which is set here directly so that the letter goes
        // to the second notes list.
        e.ControloActivo = e.EcrListasObs[1];
        e.TecladoCaracter("Q");
        EXPECT_EQ(titulo, "Digitar texto para Lista");
        EXPECT_EQ(e.EcrListas[1]->text(), "Montra");
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
        ASSERT_TRUE(e.GravarRegisto()) << kvtest::dialogs().messages().join(u'|').toStdString();
        // The value was not in the table before the save, so the lists must have been filled again
        // after it.
        EXPECT_GE(e.EcrListasObs[1]->findText("Montra"), 0) << "the lists offer what was just saved";
        EXPECT_EQ(e.EcrListas[1]->text(), "Montra");
    });
    clsVunkeCfg::instancia().CfgPosto().setOldProduto(false);
}

// The composition lists the product's components by description (a line whose component is
// gone is left out), and its views box stands while its page is shown; the stock view works
// out the available stock, negative too.
TEST_P(FichaProdutoEcra, ComposicaoEStock)
{
    const qint64 caf = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    const qint64 outro = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF002'").toLongLong();
    const qint64 terceiro = cn().Scalar("SELECT MAX(IdProduto) FROM Produto").toLongLong();
    // Three lines for the same product, the last with a component number that matches no product.
    for (qint64 c : {terceiro, outro, qint64(999999)})
        exec(QStringLiteral("INSERT INTO ProdutoComposto (IdProduto, IdProdutoCompoe, Linha, QtProdutoComposto) VALUES (%1, %2, 1, 2)")
                 .arg(caf)
                 .arg(c));
    const int armazem = posto().ArmazemID();
    // Clears stock the demo may hold for the two products, so that the numbers shown come only
    // from the rows added below, in the station's own warehouse.
    exec(QStringLiteral("DELETE FROM ArmProd WHERE Idproduto IN (%1, %2)").arg(caf).arg(outro));
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, QtResProduto, QtExtProduto) VALUES (%1, %2, 10, 3, 2)")
             .arg(caf)
             .arg(armazem));
    exec(QStringLiteral("INSERT INTO ArmProd (Idproduto, IdArmazem, QtStockProduto, QtResProduto, QtExtProduto) VALUES (%1, %2, 2, 3, 0)")
             .arg(outro)
             .arg(armazem));
    QStringList esperadas = {cn().Scalar("SELECT DescProduto FROM Produto WHERE IdProduto = ?", {terceiro}).toString(),
                             cn().Scalar("SELECT DescProduto FROM Produto WHERE IdProduto = ?", {outro}).toString()};
    // The lines were inserted without regard to name; sorting the expected names makes the
    // comparison below check the order as well.
    esperadas.sort();
    abreFicha([&](EcraFichaProduto& e) {
        e.IdProdutoActual = caf;
        ASSERT_TRUE(e.CarregarFicha(true));
        // Available stock is the stock less what is reserved and what is out: 10 - 3 - 2 = 5. The
        // second product gives 2 - 3 - 0 = -1, shown as it is and not raised to zero.
        EXPECT_EQ(e.VerQuant[3]->text(), "5");
        e.EcrTab->setCurrentIndex(2);
        ASSERT_EQ(e.GridPC->LinhasDados(), 2) << "the line of a missing component is left out";
        EXPECT_EQ(QStringList({e.GridPC->TextoCelula(0, "DescProduto"), e.GridPC->TextoCelula(1, "DescProduto")}), esperadas);
        EXPECT_EQ(e.GridPC->ColunasVisiveis(), (QStringList{"DescProduto", "QtProdutoComposto", "TIvaProduto", "PvpProduto"}));
        EXPECT_FALSE(e.GridPC->TextoCelula(0, "TIvaProduto").contains(u',')) << "the VAT rate as a whole number";
        // isHidden tells whether the box itself was hidden, whatever the state of the windows
        // around it.
        EXPECT_FALSE(e.cbViewsPC->isHidden());
        EXPECT_TRUE(e.cbViews->isHidden());
        e.EcrTab->setCurrentIndex(0);
        EXPECT_TRUE(e.cbViewsPC->isHidden());
        EXPECT_FALSE(e.cbViews->isHidden());
        e.IdProdutoActual = outro;
        ASSERT_TRUE(e.CarregarFicha(true));
        EXPECT_EQ(e.VerQuant[3]->text(), "-1");
        e.NovaFicha();
        e.EcrTab->setCurrentIndex(2);
        EXPECT_EQ(e.GridPC->LinhasDados(), 0) << "a new product has no composition";
        e.AnularAlteracoes();
    });
}

// The picture: "..." proposes the file named after the code; a file from another folder shows
// at once and the operator is asked to copy it into the image folder: "Não" (the card will not
// find it after the save), "Sim" (copied, found after the save); "Limpar Imagem" leaves the area
// blank.
TEST_P(FichaProdutoEcra, ImagemDoProduto)
{
    const qint64 id = cn().Scalar("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF001'").toLongLong();
    exec("UPDATE Produto SET ImagemProduto = '' WHERE RefProduto = 'CAF001'");
    QTemporaryDir fora;
    // Much wider than the picture's frame, so that it has to be scaled down to fit.
    QImage grande(2000, 400, QImage::Format_RGB32);
    grande.fill(Qt::darkGreen);
    ASSERT_TRUE(grande.save(fora.filePath("fora.png")));
    QString proposto;
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro& p) {
        // Keeps the name that the window proposes, then answers with a file from outside the image
        // folder.
        proposto = p.ficheiro;
        base::RespostaFicheiro r;
        r.escolhido = true;
        r.caminho = fora.filePath("fora.png");
        return r;
    };
    abreFicha([&](EcraFichaProduto& e) {
        e.IdProdutoActual = id;
        ASSERT_TRUE(e.CarregarFicha(true));
        e.EcrTab->setCurrentIndex(1);
        // The picture's frame laid out: its size is the room a picture is scaled to.
        EXPECT_TRUE(QTest::qWaitFor([&] { return e.Imagem->isVisible() && e.Imagem->width() > 8; }, 30000));
        EXPECT_TRUE(e.Imagem->property("icone").toBool()) << "no picture: the no-image picture";
        kvtest::dialogs().clear();
        // No answer is queued, and the question counts as refused: the file is not copied, though
        // its name still goes into the field.
        e.EscolherImagem();
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        EXPECT_TRUE(kvtest::dialogs().calls[0].message.startsWith(QStringLiteral("A IMAGEM ESTÁ FORA DA PASTA DAS IMAGENS")))
            << kvtest::dialogs().calls[0].message.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(imagens).filePath("fora.png"))) << "not copied on Não";
        EXPECT_EQ(proposto, QDir(imagens).filePath("CAF001.jpg"));
        EXPECT_EQ(e.EcrTxt[4]->text(), "fora.png");
        EXPECT_FALSE(e.Imagem->property("vazia").toBool()) << "shown at once";
        EXPECT_LE(e.Imagem->pixmap().width(), e.Imagem->width()) << "scaled down to the frame";
        EXPECT_EQ(e.Modo, EcraFichaProduto::AlterarFicha);
        // The save reads the card back, and now the picture is looked for in the image folder,
        // where it was never copied; the one shown a moment ago came from the file chosen.
        ASSERT_TRUE(e.GravarRegisto());
        e.EcrTab->setCurrentIndex(1);
        EXPECT_TRUE(e.Imagem->property("icone").toBool()) << "not in the image folder";
        // Chosen again, copied on Sim: found after the save.
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(6);
        e.EscolherImagem();
        EXPECT_TRUE(QFile::exists(QDir(imagens).filePath("fora.png")));
        ASSERT_TRUE(e.GravarRegisto());
        e.EcrTab->setCurrentIndex(1);
        EXPECT_FALSE(e.Imagem->property("icone").toBool()) << "the copy is found in the image folder";
        EXPECT_FALSE(e.Imagem->property("vazia").toBool());
        // Clearing leaves the frame marked "vazia", a state apart from the no-image picture, which
        // stands for a product whose picture is absent or cannot be read.
        e.LimparImagem();
        EXPECT_TRUE(e.Imagem->property("vazia").toBool());
        EXPECT_FALSE(e.Imagem->property("icone").toBool()) << "cleared: blank";
        EXPECT_TRUE(e.EcrTxt[4]->text().isEmpty());
        ASSERT_TRUE(e.GravarRegisto());
    });
    EXPECT_EQ(cn().Scalar("SELECT ImagemProduto FROM Produto WHERE IdProduto = ?", {id}).toString(), "");
}

// The filter of the grid tools narrows the list through the view's condition, which later
// reloads keep; a quote in the value cannot end the SQL text.
TEST_P(FichaProdutoEcra, FiltroDaGrelhaNaLista)
{
    // Stored with "´", the form the card gives an apostrophe. The filter below is typed with a
    // plain one and must still find it.
    exec(QString::fromUtf8("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('OURO1', 'Vinho D´Ouro')"));
    abreFicha(
        [&](EcraFichaProduto& e) {
            // More than one row first, or the narrowing to a single one would prove nothing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return e.GridDados->LinhasDados() > 1; }, 10000));
            e.MenuGrelha("FILTRAR");
            ASSERT_EQ(e.GridDados->LinhasDados(), 1);
            EXPECT_EQ(e.GridDados->TextoCelula(0, "DescProduto"), QString::fromUtf8("Vinho D´Ouro"));
            // Runs the list's query again without the dialog, so the condition must have been kept
            // with the view.
            e.CarregarLista(false);
            EXPECT_EQ(e.GridDados->LinhasDados(), 1) << "a plain reload keeps the filter";
        },
        [&](QObject& j) {
            auto* f = qobject_cast<frm2004Filtrar*>(&j);
            if (!f) return int(QDialog::Rejected);
            // Carrega has to run before the next line looks for the field's name in the combo. The
            // local f here is the filter dialog and hides the fixture's sale screen.
            f->Carrega();
            f->cbfield[0]->setCurrentIndex(f->cbfield[0]->findText(QString::fromUtf8("Descrição")));
            f->Operador_[0]->setCurrentIndex(2);
            f->txtValor[0]->setText("Vinho D'Ouro");
            f->Aplicar();
            return int(QDialog::Accepted);
        });
}

// A TEST_P body runs only when its fixture is instantiated with parameters. This one line does it
// for the whole fixture, so a test added above needs no registration of its own.
KV_ON_BOTH_ENGINES(FichaProdutoEcra);

} // namespace
