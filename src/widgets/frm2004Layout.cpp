/*
 * Saves, updates and deletes stored views of a grid, working from the view selected in the
 * caller's combo. exec() runs Carregar, which takes the name and id from that combo and sets which
 * buttons can be used. Nova and Actualizar both write through GravarVista, Eliminar deletes
 * directly, and after success each refills the combo with CarregarVistas and closes. idActual_ is
 * the view all of them act on, with 0 meaning none. The caller's members must be set before
 * exec(), since Carregar reads them.
 */
#include "widgets/frm2004Layout.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "users/cls2004UserFact.h"
#include "widgets/GrelhaDV.h"
#include "widgets/VistasLayout.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace widgets {

namespace {

// A database error supplies its own number and description. Any other exception is reported with
// -1 and its what() text, read in the local 8-bit encoding.
void layoutFalha(const QString& oque, const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    DV2004RotinasBase::MostraErro(oque, d ? d->number() : -1, d ? d->description() : QString::fromLocal8Bit(e.what()));
}

} // namespace

frm2004Layout::frm2004Layout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Gestão de Vistas"));
    auto* lay = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Gestão de Vistas da Grelha"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    lay->addWidget(titulo);
    auto* moldura = new QGroupBox(QStringLiteral(" Nome da Vista "), this);
    auto* lm = new QVBoxLayout(moldura);
    auto* ln = new QHBoxLayout;
    ln->addWidget(new QLabel(QStringLiteral(" Nome da Vista"), moldura));
    txtVista_ = new QLineEdit(moldura);
    // QLineEdit applies this limit to setText as well, so a longer name put in by Carregar is cut
    // to 20 characters.
    txtVista_->setMaxLength(20);
    txtVista_->setMinimumHeight(36);
    ln->addWidget(txtVista_, 1);
    lm->addLayout(ln);
    chkDefault_ = new QCheckBox(QStringLiteral("Vista Principal"), moldura);
    chkSys_ = new QCheckBox(QStringLiteral("Passar a Vista do Sistema"), moldura);
    // Both boxes start hidden: Carregar decides about the first, setVistaSYS about the second.
    chkDefault_->hide();
    chkSys_->hide();
    lm->addWidget(chkDefault_);
    lm->addWidget(chkSys_);
    lay->addWidget(moldura);
    auto* lb = new QHBoxLayout;
    const char* textos[] = {"&Actualizar", "&Eliminar", "&Nova", "Cancelar"};
    for (int i = 0; i < 4; ++i) {
        botoes_[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        botoes_[i]->setMinimumSize(110, 48);
        botoes_[i]->setAutoDefault(false);
    }
    // The screen order differs from the index order. Indexes stay 0 update, 1 delete, 2 new and 3
    // cancel, and Carregar and botao(i) depend on them.
    for (int i : {2, 0, 1, 3}) lb->addWidget(botoes_[i]);
    lay->addLayout(lb);
    connect(botoes_[2], &QPushButton::clicked, this, &frm2004Layout::Nova);
    connect(botoes_[0], &QPushButton::clicked, this, &frm2004Layout::Actualizar);
    connect(botoes_[1], &QPushButton::clicked, this, &frm2004Layout::Eliminar);
    connect(botoes_[3], &QPushButton::clicked, this, [this] { done(Rejected); });
}

// Unticks the box on each call, so that sharing a view is a fresh choice each time.
void frm2004Layout::setVistaSYS(bool v)
{
    chkSys_->setVisible(v);
    chkSys_->setChecked(false);
}

// LocalUser lasts for one run. Unless the caller sets it again, the next Carregar falls back to
// the current user.
int frm2004Layout::exec()
{
    Carregar();
    const int r = QDialog::exec();
    LocalUser.clear();
    return r;
}

// All buttons are enabled first and then switched off case by case, so nothing remains from an
// earlier run. With an empty combo just Nova and Cancelar are left.
void frm2004Layout::Carregar()
{
    txtVista_->setText(myObj ? myObj->currentText() : QString());
    idActual_ = myObj && myObj->currentIndex() >= 0 ? myObj->currentData().toInt() : 0;
    const int n = myObj ? myObj->count() : 0;
    for (QPushButton* b : botoes_) b->setEnabled(true);
    if (n <= 1) {
        if (n <= 0) botoes_[1]->setEnabled(false);
        if (idActual_ == 0) botoes_[0]->setEnabled(false);
        // With a fixed name there is to be one view: Nova stays available while the combo is empty
        // and is switched off once it holds an entry. NomeVista replaces the combo's text when
        // there is at most one.
        if (bFixa) {
            txtVista_->setText(NomeVista);
            if (n == 1) botoes_[2]->setEnabled(false);
        }
    } else if (bFixa) {
        botoes_[2]->setEnabled(false);
    }
    txtVista_->setReadOnly(bFixa);
    txtVista_->setEnabled(!bFixa);
    txtVista_->setFocusPolicy(bFixa ? Qt::NoFocus : Qt::StrongFocus);
    if (LocalUser.trimmed().isEmpty()) LocalUser = users::userFact().CODIGO;
    chkDefault_->setChecked(false);
    if (AdoCn && idActual_ != 0) {
        try {
            // Asked for the current user, not for LocalUser. If the read fails the box stays
            // unticked and the dialog still opens.
            chkDefault_->setChecked(VistasLayout::PrincipalDe(*AdoCn, idActual_, users::userFact().CODIGO));
        } catch (const std::exception& e) {
            layoutFalha(QStringLiteral("FALHA AO LER A VISTA"), e);
        }
    }
    chkDefault_->setVisible(!bFixa && users::userFact().CODIGO.toUpper() != VistasLayout::UtilizadorSistema);
}

// Has three results: true when a row was written, false with falhou set when an error was already
// reported, and false with falhou clear when the database wrote nothing. Actualizar needs the last
// two apart to choose its message.
bool frm2004Layout::GravarVista(bool nova, bool& falhou)
{
    falhou = false;
    if (!AdoCn || !myGrelha) {
        falhou = true;
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO GRAVAR A VISTA"), 91, QStringLiteral("Sem ligação à base de dados."));
        return false;
    }
    const QString texto = myGrelha->LayoutTexto();
    // CarregarVistas disables an empty combo; it has to be usable again before a view is saved
    // into it.
    if (myObj && !myObj->isEnabled()) myObj->setEnabled(true);
    try {
        // A local copy goes to Grava, so idActual_ changes only after a row was written.
        int id = idActual_;
        const long long n = VistasLayout::Grava(*AdoCn, id, nova, idForm_, Uso, LocalUser, txtVista_->text(), texto,
                                                chkDefault_->isChecked(), chkSys_->isChecked());
        if (n <= 0) return false;
        idActual_ = id;
        return true;
    } catch (const std::exception& e) {
        falhou = true;
        layoutFalha(QStringLiteral("FALHA AO GRAVAR A VISTA"), e);
        return false;
    }
}

void frm2004Layout::Nova()
{
    if (txtVista_->text().trimmed().isEmpty()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Designação da vista não preenchida..."), QStringLiteral("Dorvamelix"), 4);
        txtVista_->setFocus();
        return;
    }
    bool falhou = false;
    if (!GravarVista(true, falhou)) return; // reported; the dialog stays
    CarregarVistas();
    // CarregarVistas selects the first entry, so the new view is selected afterwards by the id
    // that GravarVista stored.
    if (myObj) myObj->setCurrentIndex(myObj->findData(idActual_));
    done(Accepted);
}

void frm2004Layout::Actualizar()
{
    if (idActual_ == 0) return done(Rejected);
    if (txtVista_->text().trimmed().isEmpty()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Designação da vista não preenchida..."), QStringLiteral("Dorvamelix"), 4);
        txtVista_->setFocus();
        return;
    }
    bool falhou = false;
    if (!GravarVista(false, falhou)) {
        // After an error the dialog stays open so that the user can try again; when no row was
        // written it tells the user so and closes as rejected.
        if (falhou) return;
        RotinasPosto::MostraMsgBox(QStringLiteral("Não Pode Actualizar! Vista do Sistema."), 64, QStringLiteral("Controlo de Vistas"));
        return done(Rejected);
    }
    const int id = idActual_;
    CarregarVistas();
    if (myObj) myObj->setCurrentIndex(myObj->findData(id));
    done(Accepted);
}

void frm2004Layout::Eliminar()
{
    if (!AdoCn) return;
    long long n = 0;
    try {
        n = VistasLayout::Elimina(*AdoCn, idActual_, LocalUser);
    } catch (const std::exception& e) {
        layoutFalha(QStringLiteral("FALHA AO ELIMINAR A VISTA"), e);
        return;
    }
    // Any count other than one is treated as a refusal. After a deletion CarregarVistas leaves the
    // first remaining view selected.
    if (n != 1) {
        RotinasPosto::MostraMsgBox(QStringLiteral("Não Pode Eliminar! Vista do Sistema."), 64, QStringLiteral("Controlo de Vistas"));
        return done(Rejected);
    }
    CarregarVistas();
    done(Accepted);
}

// The list is read before the combo is cleared, so a failed read leaves the old entries in place.
void frm2004Layout::CarregarVistas()
{
    if (!myObj || !AdoCn) return;
    db::Recordset rs;
    try {
        rs = VistasLayout::Lista(*AdoCn, idForm_, Uso, LocalUser);
    } catch (const std::exception& e) {
        layoutFalha(QStringLiteral("FALHA AO CARREGAR CONFIGURAÇÃO DE VISTA"), e);
        return;
    }
    {
        const QSignalBlocker calado(myObj);
        myObj->clear();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            myObj->addItem(rs.Text(QStringLiteral("DescLayout")), int(rs.Long(QStringLiteral("IdLayout"))));
        // Adding to an empty combo selects entry 0 by itself, here with signals blocked. Going
        // back to -1 makes the setCurrentIndex(0) below a real change, which is what notifies the
        // caller.
        myObj->setCurrentIndex(-1);
    }
    if (myObj->count() == 0) {
        myObj->setEnabled(false);
        return;
    }
    myObj->setEnabled(true);
    myObj->setCurrentIndex(0);
}

// Enter stops here because QDialog would use it to press a default button; other keys, Escape
// among them, keep their usual effect.
void frm2004Layout::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace widgets
