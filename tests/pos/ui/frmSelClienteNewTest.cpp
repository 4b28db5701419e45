/*
 * Drives the customer picker window against a real test database and checks what it shows, what it
 * refuses and what it hands back to its caller. The fixture seeds a small customer table and
 * resets the global settings; a helper then opens the picker with a callback that plays the user
 * while the window is up. The caller's card, and the tax-free object where one is given, are
 * shared between test and window, so the checks made after the window closes read them directly.
 * The seeded rows are the reference for the expected codes, names and tax numbers, so changing one
 * affects several tests.
 */
#include "accounts/clsFichaEntidade.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/clsSessao.h"
#include "pos/ui/dvTaxFree.h"
#include "pos/ui/frmSelClienteNew.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/GrelhaDV.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <vector>

using kvtest::dialogs;

namespace {

// A Portuguese tax number with its check digit, from its first eight digits.
QString nifPT(const char* oito)
{
    const QString s = QString::fromLatin1(oito);
    // Weights run from 9 down to 2 over the eight digits. For 12345678 the sum is 156.
    int soma = 0;
    for (int i = 0; i < 8; ++i) soma += s[i].digitValue() * (9 - i);
    // Remainders 0 and 1 both give check digit 0, as 11 - r would not fit in one digit. 12345678
    // leaves 156 % 11 = 2, so the digit is 9; 50144260 sums to 122, leaves 1 and ends in 0.
    const int r = soma % 11;
    return s + QString::number(r < 2 ? 0 : 11 - r);
}

// Fixture for the picker tests. It seeds the tables before each test and offers helpers to open
// the window, choose a code and read the recorded messages.
class SelCliente : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        createTables({QStringLiteral("Cliente"), QStringLiteral("Paises"), QStringLiteral("TipoCliente"), QStringLiteral("Layout")});
        // The countries differ on purpose: Spain's two-letter code is found only in IsoPais,
        // Angola's only in CodPais because its IsoPais is empty. The confirmation test enters both
        // ES and AO and expects both to be accepted.
        exec(QStringLiteral("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('ESP', 'Espanha', 'ES')"));
        exec(QStringLiteral("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('AO', 'Angola', '')"));
        exec(QStringLiteral("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('PT', 'Portugal', 'PT')"));
        exec(QStringLiteral("INSERT INTO TipoCliente (CodTipoCliente, DescTipoCliente, ClasseTipoCliente, DescontoTipoCliente, D2TipoCliente) "
                            "VALUES ('R', 'Revenda', 3, 7.5, 2)"));
        // The generated ids are read back rather than assumed, since customer rows refer to
        // country and type by id.
        const long es = cn().Scalar(QStringLiteral("SELECT IdPais FROM Paises WHERE IsoPais = 'ES'")).toLongLong();
        const long tipo = cn().Scalar(QStringLiteral("SELECT IdTipoCliente FROM TipoCliente")).toLongLong();
        // One customer row to insert. A 0 in pais or tipo means that no country or type is linked.
        struct Cli {
            const char* codigo;
            const char* nome;
            QString nif;
            long pais, tipo;
            int activa, isento, temDesc;
        };
        // Each row has a part to play: 2 is the private customer, 3 has a type with discounts, 4
        // is inactive and so missing from the code list, 5 is foreign. No id is given on
        // insertion, and the tests expect id and code to agree (3 and "3"), so the order of the
        // rows matters.
        const Cli clientes[] = {{"1", "Consumidor Final", QStringLiteral("999999990"), 0, 0, 1, 0, 0},
                                {"2", "Maria Sá", nifPT("12345678"), 0, 0, 1, 0, 0},
                                {"3", "Café d´Ouro, Lda", nifPT("50144260"), 0, tipo, 1, 0, 1},
                                {"4", "José Antigo", nifPT("11111111"), 0, 0, 0, 0, 0},
                                {"5", "Juan Pérez", QStringLiteral("X1234567"), es, 0, 1, 0, 0}};
        for (const Cli& c : clientes)
            ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, IdPais, IdTipoCliente, "
                                                  "ActivaEntidade, IvaIsentoEntidade, TemDescEntidade, TipoDescEntidade, DescBaseEntidade, "
                                                  "MoraEntidade, LocaEntidade, CPostalEntidade, ParticularEntidade, NacionalidadeEntidade) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 4, 'Rua A', 'Braga', '4700-001', ?, ?)"),
                                   {QString::fromLatin1(c.codigo), QString::fromUtf8(c.nome), c.nif, qlonglong(c.pais), qlonglong(c.tipo),
                                    c.activa, c.isento, c.temDesc, c.pais == 0 && QByteArray(c.codigo) == "2" ? 1 : 0, c.pais ? 1 : 0}),
                      1);
        // These objects outlive a single test, and some tests change them: one turns eTaxFreeON
        // on, another sets the status filter to 2. TearDown does not restore them, so the starting
        // values are set here.
        dialogs().clear();
        kvtest::servicos().clear();
        cls2004Keyboard::PausaMs = 0;
        config::configBase().eTaxFreeON = false;
        clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
        p.setFiltroSTCliente(0);
        p.setCodAutoCli(false);
        p.setCodCliInf(QString());
        p.setCodCliSup(QString());
    }
    void TearDown() override
    {
        // The stored window callback holds a reference to a form local to the test, which is gone
        // by now, so it is dropped before the base class cleans up.
        kvtest::servicos().clear();
        DbTest::TearDown();
    }
    // Opens the picker on a card; `passos` run while it is shown.
    void abre(frmSelClienteNew& f, clsFichaEntidade& ficha, ClsTaxFree* tf, std::function<void(frmSelClienteNew&)> passos,
              bool usoTipo = false, bool usoLista = false)
    {
        // The form gets its connection, card and mode through plain members, so they are filled in
        // before ShowEcran. The form and the card must both outlive the call.
        f.AdoCn = &cn();
        f.Dados = &ficha;
        f.ObjTaxFree = tf;
        f.UsoTipo = usoTipo;
        f.UsoLista = usoLista;
        f.Titulo = QStringLiteral("Dados do Cliente");
        // The callback takes the place of a user in front of the window: it shows the form, runs
        // the steps and returns the result. It is installed before ShowEcran because the steps run
        // during that call.
        kvtest::servicos().janela = [&f, passos](QObject&) {
            f.show();
            // Focus checks read QApplication::focusWidget(), which needs an active window.
            QApplication::setActiveWindow(&f);
            passos(f);
            // Steps that end with the window still open, such as after a refused confirmation, are
            // closed as a cancel. That is why refused cases see Resposta 0.
            if (f.isVisible()) f.Cancelar();
            return f.result();
        };
        f.ShowEcran(nullptr, false);
    }
    static void escolhe(frmSelClienteNew& f, const char* codigo)
    {
        // QLineEdit signals a text change only when the text differs. Clearing first makes
        // choosing "2" count even if the box already held "2".
        f.Ptext->clear();
        f.Ptext->setText(QString::fromLatin1(codigo));
    }
    QStringList mensagens() const { return dialogs().messages(); }
};

// Follows one customer from the code list to the returned card, then reopens the picker with that
// card to see what a cancel leaves.
TEST_P(SelCliente, ChoosingACodeFillsTheCardAndConfirmingHandsItBack)
{
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    abre(f, ficha, nullptr, [this](frmSelClienteNew& s) {
        EXPECT_EQ(s.lbltitulo->text(), QStringLiteral("Dados do Cliente"));
        EXPECT_TRUE(s.ListaCodigosVisivel()) << "without UsoTipo the code list opens";
        EXPECT_EQ(QApplication::focusWidget(), s.Ptext);
        QStringList codigos;
        for (int i = 0; i < s.ListCliente->count(); ++i) codigos << s.ListCliente->item(i)->text();
        EXPECT_EQ(codigos, (QStringList{"1", "2", "3", "5"})) << "no inactive customer";
        // Confirming with nothing chosen must give the message and keep the window open, so the
        // same session can go on to choose a customer.
        s.Confirmar();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Tem de indicar o clente...")});
        EXPECT_TRUE(s.isVisible());
        escolhe(s, "3");
        EXPECT_EQ(s.IdEntidade(), 3);
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Café d´Ouro, Lda"));
        // Customer 3 was stored without a country, and the card shows PT in that case.
        EXPECT_EQ(s.EcrTxt[5]->text(), QStringLiteral("PT"));
        EXPECT_EQ(s.EcrTxt[2]->text(), QStringLiteral("Braga"));
        s.MostraListaCodigos(false);
        kvtest::gravaEcra(&s, QStringLiteral("frmSelClienteNew"));
        // Typed with spaces around it; the card must come back with the trimmed address.
        s.EcrTxt[6]->setText(QStringLiteral("  geral@ouro.pt "));
        s.Confirmar();
    });
    // Resposta is -1 after an accepted confirmation and 0 after a cancel; the other tests rely on
    // the same two values.
    EXPECT_EQ(f.Resposta, -1);
    EXPECT_EQ(ficha.mIdEntidade(), 3);
    EXPECT_EQ(ficha.mCodEntidade(), QStringLiteral("3"));
    EXPECT_EQ(ficha.mNCtrEntidade(), nifPT("50144260"));
    EXPECT_EQ(ficha.mEmailEntidade(), QStringLiteral("geral@ouro.pt"));
    EXPECT_FALSE(ficha.Particular);
    // Its type's discounts.
    EXPECT_TRUE(ficha.UsaDescontosClasse);
    // The class and both discounts come from the customer's type row (3, 7.5 and 2), not from the
    // customer.
    EXPECT_EQ(ficha.ClasseDescontoClasse, 3);
    EXPECT_EQ(ficha.DescontoBaseClasse, Currency::fromText(QStringLiteral("7.5")));
    EXPECT_EQ(ficha.Desconto2BaseClasse, Currency(2));
    // The customer's row has a base discount of 4, yet the card reports zero here because the
    // type's discounts are in use.
    EXPECT_EQ(ficha.DescontoBaseCliente, Currency());

    // Reopened with that card: the database's values, and a code typed that matches nothing
    // clears the selection and leaves the card.
    abre(f, ficha, nullptr, [](frmSelClienteNew& s) {
        EXPECT_EQ(s.ListCliente->currentItem()->text(), QStringLiteral("3"));
        s.Ptext->setText(QStringLiteral("9"));
        EXPECT_EQ(s.ListCliente->currentRow(), -1);
        EXPECT_EQ(s.IdEntidade(), 3);
        s.Cancelar();
    });
    EXPECT_EQ(f.Resposta, 0);
}

// Runs a table of tax number, country and private-customer combinations through one form, each
// with a fresh card.
TEST_P(SelCliente, NifAndCountryChecksOnConfirmation)
{
    // One confirmation attempt. nifFinal is read only when mensagem is null, and holds the number
    // as the card should return it.
    struct Caso {
        const char* pais;
        QString nif;
        bool particular;
        const char* mensagem; // nullptr: accepted
        QString nifFinal;
    };
    // The accepted rows also show the clean-up: "123 456 789" returns as 123456789, and "X 12-34
    // A" as X12-34A, losing its spaces but keeping the hyphen. 123456780 has nine digits but
    // fails, as its check digit should be 9. A blank number is refused for ES too, with the
    // Portuguese wording.
    const Caso casos[] = {
        {"PT", QStringLiteral("123 456 78"), false, "NIF inválido, tem de ter 9 algarismos!", {}},
        {"pt", nifPT("12345678").insert(3, u' ').insert(7, u' '), true, nullptr, nifPT("12345678")},
        {"PT", nifPT("50144260"), true, "O NIF's começados por 5, 6, 8 OU 9 não podem ser indicados como particulares", {}},
        {"PT", nifPT("90000000"), true, "O NIF's começados por 5, 6, 8 OU 9 não podem ser indicados como particulares", {}},
        {"PT", QStringLiteral("999999990"), true, nullptr, QStringLiteral("999999990")},
        {"PT", QStringLiteral("123456780"), false, "NIF Português é inválido... verifique os algarismos digitados ", {}},
        {"ES", QStringLiteral("  "), false, "NIF Português é inválido... verifique os algarismos digitados ", {}},
        {"ES", QStringLiteral("X 12-34 A"), false, nullptr, QStringLiteral("X12-34A")},
        {"AO", QStringLiteral("A1"), false, nullptr, QStringLiteral("A1")},
        {"ZZ", QStringLiteral("1"), false, "País indicado não existe na tabela de Países!", {}},
    };
    // A private customer by every first digit of a valid number: 5, 6, 8 and 9 (but 9999) refused.
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    // The numbers get a correct check digit from nifPT, so the private-customer rule is the only
    // thing that can refuse them.
    for (const char* oito : {"01234567", "11234567", "21234567", "31234567", "41234567", "51234567", "61234567",
                             "71234567", "81234567", "91234567", "99123456", "99990000"}) {
        const QString nif = nifPT(oito);
        // The exception needs four nines: 99123456 is refused as a private customer while 99990000
        // is accepted. Numbers starting with 7 are accepted as well.
        const bool recusa = QStringLiteral("5689").contains(nif[0]) && !nif.startsWith(QStringLiteral("9999"));
        todos.push_back({"PT", nif, true, recusa ? "O NIF's começados por 5, 6, 8 OU 9 não podem ser indicados como particulares" : nullptr,
                         recusa ? QString() : nif});
    }
    frmSelClienteNew f;
    for (const Caso& c : todos) {
        // Names the case in a failure report. The parentheses matter: they build a std::string
        // first, where c.pais + " " would try to add two pointers.
        SCOPED_TRACE(c.pais + (" " + c.nif.toStdString()));
        // Messages pile up across cases, and a refusal is expected to leave exactly one.
        dialogs().clear();
        // A new card for each case, so that an id of 0 after a refusal proves nothing was written
        // to it.
        clsFichaEntidade ficha;
        abre(f, ficha, nullptr, [&c](frmSelClienteNew& s) {
            // The customer is chosen first because choosing fills the card and would overwrite the
            // values typed below.
            escolhe(s, "2");
            s.EcrTxt[5]->setText(QString::fromLatin1(c.pais));
            s.EcrTxt[4]->setText(c.nif);
            s.ChkParticular->setChecked(c.particular);
            s.Confirmar();
            if (c.mensagem) {
                EXPECT_TRUE(s.isVisible());
                // An unknown country must also put the cursor back in the country box.
                if (QByteArray(c.pais) == "ZZ") {
                    EXPECT_EQ(QApplication::focusWidget(), s.EcrTxt[5]);
                }
            }
        });
        if (c.mensagem) {
            EXPECT_EQ(f.Resposta, 0);
            // Stops the test here if the count is wrong, since the lines below index the first
            // call.
            ASSERT_EQ(dialogs().calls.size(), 1u);
            EXPECT_EQ(dialogs().calls[0].message, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dialogs().calls[0].style, 16);
            EXPECT_EQ(ficha.mIdEntidade(), 0) << "a refusal hands nothing back";
        } else {
            EXPECT_EQ(f.Resposta, -1);
            EXPECT_EQ(ficha.mNCtrEntidade(), c.nifFinal);
            // The country was typed as "pt" in one case and must come back in capitals.
            EXPECT_EQ(ficha.mCodigoPais, QString::fromLatin1(c.pais).toUpper());
        }
    }
}

// Covers customers that the code list leaves out, either because they are inactive or because of
// the station's filter.
TEST_P(SelCliente, ACustomerOutsideTheListKeepsTheCallersValues)
{
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    // Customer 4 is inactive. The name given here differs from the stored "José Antigo", so the
    // checks can tell the caller's value from the database's.
    ficha.setMIdEntidade(4);
    ficha.setMCodEntidade(QStringLiteral("4"));
    ficha.setMNomeEntidade(QStringLiteral("Nome na conta"));
    ficha.setMNCtrEntidade(nifPT("11111111"));
    ficha.mCodigoPais = QStringLiteral("PT");
    abre(f, ficha, nullptr, [](frmSelClienteNew& s) {
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Nome na conta"));
        EXPECT_TRUE(s.EcrTxt[0]->isEnabled());
        s.Confirmar();
    }, true);
    EXPECT_EQ(f.Resposta, -1);
    EXPECT_EQ(ficha.mNomeEntidade(), QStringLiteral("Nome na conta"));

    // The station's status filter hides customers from the list.
    exec(QStringLiteral("UPDATE Cliente SET ST2Entidade = 1 WHERE CodEntidade = '2'"));
    // With filter 2, the ST2Entidade mark just set on customer 2 hides that row. The list drops
    // from 1, 2, 3, 5 to three codes.
    clsVunkeCfg::instancia().CfgPosto().setFiltroSTCliente(2);
    clsFichaEntidade nova;
    abre(f, nova, nullptr, [](frmSelClienteNew& s) {
        EXPECT_TRUE(s.ListCliente->findItems(QStringLiteral("2"), Qt::MatchExactly).isEmpty());
        EXPECT_EQ(s.ListCliente->count(), 3);
    });
}

// Creates a customer from inside the picker: first with a number already in use, then with a free
// one, and finally a new card that is abandoned.
TEST_P(SelCliente, QuickRecordRefusesADuplicateNifAndChoosesTheNewCustomer)
{
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    abre(f, ficha, nullptr, [this](frmSelClienteNew& s) {
        // While a new card is being entered, confirm, cancel and search are disabled and the new
        // button gives way to save and undo, so the entry has to be saved or dropped first.
        s.CriarNovo();
        EXPECT_TRUE(s.NovoClienteActivo());
        EXPECT_EQ(s.EcrTxt[5]->text(), QStringLiteral("PT"));
        EXPECT_TRUE(s.ChkParticular->isChecked());
        EXPECT_FALSE(s.OkButton->isEnabled());
        EXPECT_FALSE(s.CancelButton->isEnabled());
        EXPECT_FALSE(s.btFiltro->isEnabled());
        EXPECT_FALSE(s.BtNew->isVisible());
        EXPECT_TRUE(s.btSave->isVisible() && s.btAnula->isVisible());
        s.EcrTxt[0]->setText(QStringLiteral("Ana Costa"));
        s.EcrTxt[4]->setText(nifPT("12345678")); // Maria's
        s.GravarNovo();
        // Inside the lambda this assertion leaves only the lambda. The helper then cancels the
        // window, and the checks after it still run.
        ASSERT_EQ(dialogs().calls.size(), 1u);
        EXPECT_EQ(dialogs().calls[0].message, QStringLiteral("O NIF indicado já existe na lista de clientes"));
        EXPECT_EQ(dialogs().calls[0].title, QStringLiteral("Inserir Cliente"));
        EXPECT_EQ(dialogs().calls[0].style, 16);
        EXPECT_TRUE(s.NovoClienteActivo()) << "the typed card stays";
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Ana Costa"));
        kvtest::gravaEcra(&s, QStringLiteral("frmSelClienteNew-novo"));
        // Cleared so that the success message is the only one in the next comparison.
        dialogs().clear();
        s.EcrTxt[4]->setText(nifPT("22222222"));
        s.EcrTxt[7]->setText(QStringLiteral("912345678"));
        s.GravarNovo();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Cliente registado com sucesso")});
        EXPECT_FALSE(s.NovoClienteActivo());
        EXPECT_TRUE(s.OkButton->isEnabled());
        // Saving also selects the new customer, whose code follows the five seeded ones, so
        // Confirmar can hand it back without another choice.
        EXPECT_EQ(s.EcrCodigo->text(), QStringLiteral("6"));
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Ana Costa"));
        s.Confirmar();
    });
    EXPECT_EQ(f.Resposta, -1);
    EXPECT_EQ(ficha.mCodEntidade(), QStringLiteral("6"));
    EXPECT_EQ(ficha.mNomeEntidade(), QStringLiteral("Ana Costa"));
    EXPECT_EQ(ficha.EntidadeTelef, QStringLiteral("912345678"));
    // Exactly one row: saving inserts it, and confirming afterwards does not add a second.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE NCTREntidade = ?"), {nifPT("22222222")}).toInt(), 1);

    // Abandoning a new card goes back to the caller's customer.
    abre(f, ficha, nullptr, [](frmSelClienteNew& s) {
        s.CriarNovo();
        s.EcrTxt[0]->setText(QStringLiteral("Outro"));
        // The card was opened with Ana Costa, so undoing must bring that name back over the typed
        // "Outro".
        s.AnularNovo();
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Ana Costa"));
        EXPECT_TRUE(s.BtNew->isVisible());
        s.Cancelar();
    });
    EXPECT_EQ(f.Resposta, 0);
}

// Covers the search panel in its two uses: opened from the card, where selecting a row returns to
// the card, and in list mode, where selecting confirms and closing cancels.
TEST_P(SelCliente, SearchPanelFindsOneBoxAtATimeAndListModeConfirms)
{
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    // Reads the codes from the grid in display order, so the comparisons check the sorting as well
    // as the matches.
    const auto codigos = [](frmSelClienteNew& s) {
        QStringList r;
        for (int i = 0; i < s.GridDados->LinhasCount(); ++i) r << s.GridDados->TextoCelula(i, QStringLiteral("CodEntidade"));
        return r;
    };
    abre(f, ficha, nullptr, [&codigos](frmSelClienteNew& s) {
        s.btFiltro->click();
        EXPECT_TRUE(s.ModoPesquisa());
        EXPECT_FALSE(s.Frficha->isVisible());
        // The panel's keys go by number: 0 selects the current row, 1 searches and 2 closes. With
        // the boxes empty, the search lists all five customers.
        s.PressBotao(1);
        EXPECT_EQ(codigos(s), (QStringList{"3", "1", "4", "5", "2"})) << "every customer, inactive too, by name";
        // Focus is moved explicitly because entering another box is what empties the previous one.
        s.EcrFiltro[0]->setFocus();
        s.EcrFiltro[0]->setText(QStringLiteral("3"));
        s.EcrFiltro[1]->setFocus();
        EXPECT_EQ(s.EcrFiltro[0]->text(), QString()) << "one box searches at a time";
        // Typed with a plain apostrophe, while the seeded name has an acute accent in that place
        // (Café d´Ouro), and still found.
        s.EcrFiltro[1]->setText(QStringLiteral("d'Ouro"));
        s.PressBotao(1);
        EXPECT_EQ(codigos(s), QStringList{"3"}) << "the apostrophe is searched as the literal routines store it";
        s.EcrCampo->setCurrentIndex(2);
        s.EcrFiltro[2]->setFocus();
        EXPECT_TRUE(s.Teclado->Numerico());
        // The quotes must be matched as part of the text. Read as a condition, this would be true
        // for every row and list all customers; the expected result is an empty grid.
        s.EcrFiltro[2]->setText(QStringLiteral("x' OR '1'='1"));
        s.PressBotao(1);
        EXPECT_EQ(codigos(s), QStringList());
        s.EcrCampo->setCurrentIndex(0);
        // Part of the number is enough: X123 finds X1234567.
        s.EcrFiltro[2]->setText(QStringLiteral("X123"));
        s.PressBotao(1);
        EXPECT_EQ(codigos(s), QStringList{"5"});
        kvtest::gravaEcra(&s, QStringLiteral("frmSelClienteNew-pesquisa"));
        // Key 0 acts on the grid's current row, and a search is not relied on to set one.
        s.GridDados->setCurrentIndex(s.GridDados->model()->index(0, 0));
        s.PressBotao(0);
        EXPECT_FALSE(s.ModoPesquisa());
        EXPECT_EQ(s.EcrTxt[0]->text(), QStringLiteral("Juan Pérez"));
        EXPECT_EQ(s.EcrTxt[5]->text(), QStringLiteral("ES"));
    });

    // List mode: the select key confirms with the card's checks.
    clsFichaEntidade pad;
    // The last two arguments turn on UsoTipo and UsoLista, so the window opens straight on the
    // search panel.
    abre(f, pad, nullptr, [](frmSelClienteNew& s) {
        EXPECT_TRUE(s.ModoPesquisa());
        EXPECT_FALSE(s.btTaxFree->isVisible());
        EXPECT_EQ(s.GridDados->LinhasCount(), 0) << "nothing listed before a search";
        s.PressBotao(0);
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tem de seleccionar o cliente...")}) << "no current row";
        s.EcrFiltro[1]->setText(QStringLiteral("Maria"));
        s.PressBotao(1);
        s.GridDados->setCurrentIndex(s.GridDados->model()->index(0, 0));
        // No Confirmar follows: in list mode this key alone closes the window with Resposta -1.
        // Maria is private and her number starts with 1, so the private-customer rule lets her
        // through.
        s.PressBotao(0);
    }, true, true);
    EXPECT_EQ(f.Resposta, -1);
    EXPECT_EQ(pad.mNomeEntidade(), QStringLiteral("Maria Sá"));
    EXPECT_TRUE(pad.Particular);
    abre(f, pad, nullptr, [](frmSelClienteNew& s) { s.PressBotao(2); }, true, true);
    EXPECT_EQ(f.Resposta, 0) << "close cancels in list mode";
}

// Follows the tax-free data from the panel to the caller's object, across a confirmation, an
// unchanged reopening and two cancelled panels.
TEST_P(SelCliente, TaxFreeTravellerDataAreCheckedAndHandedBack)
{
    config::configBase().eTaxFreeON = true;
    sessao().SessaoPrincipalID = 0;
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    ClsTaxFree venda;
    venda.ClearALL();
    abre(f, ficha, &venda, [](frmSelClienteNew& s) {
        escolhe(s, "2");
        s.MostraListaCodigos(false);
        EXPECT_TRUE(s.btTaxFree->isVisible());
        EXPECT_EQ(s.btTaxFree->property("imagem").toString(), QStringLiteral("NO"));
        s.btTaxFree->click();
        dvTaxFree* p = s.frTaxFree;
        EXPECT_TRUE(p->isVisible());
        EXPECT_FALSE(s.Frficha->isVisible());
        EXPECT_EQ(p->IdentCountryCode(), QStringLiteral("PT")) << "the card's country";
        EXPECT_EQ(p->TransactionType(), 1);
        EXPECT_EQ(p->IdentDocType(), 0);
        EXPECT_EQ(p->BirthDate(), QDate::currentDate());
        // The panel's signals are emitted directly in place of its buttons. The first attempt
        // still has the card's country, PT, which is refused.
        emit p->OnConfirmar();
        p->setIdentCountryCode(QString());
        emit p->OnConfirmar();
        // Setting the document's country also sets the residence, so a different residence has to
        // be entered afterwards, as is done below with PT.
        p->setIdentCountryCode(QStringLiteral("ES"));
        EXPECT_EQ(p->ResidenceCountryCod(), QStringLiteral("ES")) << "the document's country is the residence";
        emit p->OnConfirmar();
        // The birth date starts as today, which caused the age refusal just before. This one, ten
        // calendar years back, passes the age check, so the next refusal is about the PT
        // resident's number, "12 34".
        p->setBirthDate(QDate(QDate::currentDate().year() - 10, 12, 31));
        p->setResidenceCountryCod(QStringLiteral("PT"));
        p->setTaxRegNumber(QStringLiteral("12 34"));
        emit p->OnConfirmar();
        // Four confirmations, four messages in order: each attempt stops at one refusal and leaves
        // the panel open for the next.
        EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("O pais do cliente não pode ser PT..."), QStringLiteral("Tem de indicar o pais do cliente..."),
                                                     QStringLiteral("O cliente tem menos de 10 anos de idade..."),
                                                     QStringLiteral("O cliente residente em PT tem de indicar NIF válido...")}));
        EXPECT_EQ(dialogs().calls[0].title, QStringLiteral("Validar eTaxFree"));
        p->setTaxRegNumber(QStringLiteral("123456780")); // nine digits, check digit not tested
        p->setIdentDocNumber(QStringLiteral("P998877"));
        kvtest::gravaEcra(&s, QStringLiteral("frmSelClienteNew-taxfree"));
        emit p->OnConfirmar();
        EXPECT_FALSE(p->isVisible());
        EXPECT_TRUE(s.Frficha->isVisible());
        EXPECT_EQ(s.EcrTxt[5]->text(), QStringLiteral("ES")) << "the customer's country is the document's";
        EXPECT_EQ(s.btTaxFree->property("imagem").toString(), QStringLiteral("OK"));
        s.EcrTxt[4]->setText(QStringLiteral("ESX1"));
        s.Confirmar();
    });
    EXPECT_EQ(f.Resposta, -1);
    EXPECT_EQ(ficha.mCodigoPais, QStringLiteral("ES"));
    // The caller's object is filled when the picker itself is confirmed. Document country and
    // residence stay separate: the card gets ES while the sale keeps PT as residence.
    EXPECT_TRUE(venda.TaxFree);
    EXPECT_TRUE(venda.Alterou);
    EXPECT_EQ(venda.IdentDocNumber, QStringLiteral("P998877"));
    EXPECT_EQ(venda.ResidenceCountryCode, QStringLiteral("PT"));
    EXPECT_EQ(venda.TaxRegNumber, QStringLiteral("123456780"));
    EXPECT_EQ(venda.TransactionType, 1);

    // Reopened: the stored values show; the same confirmation leaves Alterou unset; a cancel
    // of the panel makes the sale not tax-free, and a cancelled picker hands nothing back.
    abre(f, ficha, &venda, [](frmSelClienteNew& s) {
        EXPECT_EQ(s.btTaxFree->property("imagem").toString(), QStringLiteral("OK"));
        s.AbreTaxFree();
        EXPECT_EQ(s.frTaxFree->IdentDocNumber(), QStringLiteral("P998877"));
        emit s.frTaxFree->OnConfirmar();
        s.Confirmar();
    });
    EXPECT_TRUE(venda.TaxFree);
    // Alterou was true after the first round, so false here shows that it is worked out again on
    // each confirmation by comparing with the stored data.
    EXPECT_FALSE(venda.Alterou);
    abre(f, ficha, &venda, [](frmSelClienteNew& s) {
        s.AbreTaxFree();
        emit s.frTaxFree->OnCancel();
        // The panel's cancel changes the picker's working data only. As the picker is then
        // cancelled too, the sale must still be tax-free afterwards.
        EXPECT_FALSE(s.TaxFreeTrabalho().TaxFree);
        s.Cancelar();
    });
    EXPECT_TRUE(venda.TaxFree);
    abre(f, ficha, &venda, [](frmSelClienteNew& s) {
        s.AbreTaxFree();
        emit s.frTaxFree->OnCancel();
        // The same panel cancel, but now the picker is confirmed, so the sale stops being tax-free
        // and is marked as changed.
        s.Confirmar();
    });
    EXPECT_FALSE(venda.TaxFree);
    EXPECT_TRUE(venda.Alterou);
}

// Opens the window in paint-only mode, the second argument of ShowEcran, where it must close
// without help.
TEST_P(SelCliente, PaintOnlyClosesByItselfAndLeavesTheCard)
{
    frmSelClienteNew f;
    clsFichaEntidade ficha;
    ficha.setMNomeEntidade(QStringLiteral("X"));
    f.AdoCn = &cn();
    f.Dados = &ficha;
    // Starts at the confirmed value so that the 0 expected at the end proves that ShowEcran set
    // it.
    f.Resposta = -1;
    // The callback is written out here because the abre helper would cancel a window still open
    // and hide a failure to close.
    kvtest::servicos().janela = [&f](QObject&) {
        f.show();
        // Keeps the event loop running for up to 2000 ms so the window can close, and fails if it
        // is still visible then.
        EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 2000));
        return f.result();
    };
    f.ShowEcran(nullptr, true);
    EXPECT_EQ(f.Resposta, 0);
    EXPECT_EQ(ficha.mNomeEntidade(), QStringLiteral("X"));
    EXPECT_EQ(f.ListCliente->count(), 0) << "no list is loaded";
}

// Parameterised tests run only once their suite is instantiated. This does it for the whole
// fixture, so new TEST_P cases on it need no registration of their own.
KV_ON_BOTH_ENGINES(SelCliente);

} // namespace
