/*
 * Creates a button that opens the on-screen keyboard for the field or table that last had the
 * focus in the same window. A focus handler remembers the target and the click handler edits it,
 * sharing one pointer between them. The text goes out through the fields of frmVerTeclado and is
 * written back only if bOk is set.
 */
#include "widgets/TeclaTeclado.h"

#include "widgets/frmVerTeclado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace widgets {

namespace {

// Password fields are left out because their echo mode is not Normal.
bool campoDeTexto(const QWidget* w)
{
    const auto* l = qobject_cast<const QLineEdit*>(w);
    return l && !l->isReadOnly() && l->isEnabled() && l->echoMode() == QLineEdit::Normal;
}

// The table a cell editor belongs to, when the field is one.
QAbstractItemView* tabelaDe(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p)) return v;
    return nullptr;
}

} // namespace

QPushButton* TeclaTeclado(QWidget* ecra)
{
    auto* tecla = new QPushButton(QStringLiteral("Teclado"), ecra);
    tecla->setObjectName(QStringLiteral("TeclaTeclado"));
    tecla->setToolTip(QStringLiteral("Escrever no campo com o teclado do ecrã"));
    tecla->setFocusPolicy(Qt::NoFocus); // the field keeps the focus it had
    tecla->setMinimumSize(110, 30);
    // The QPointer becomes null when its widget is deleted. Cell editors are short-lived, so the
    // table is remembered instead of the editor.
    auto ultimo = std::make_shared<QPointer<QWidget>>();
    QObject::connect(qApp, &QApplication::focusChanged, tecla, [ecra, ultimo](QWidget*, QWidget* agora) {
        if (!agora || agora->window() != ecra->window()) return;
        if (QAbstractItemView* v = tabelaDe(agora)) *ultimo = v;
        else if (campoDeTexto(agora)) *ultimo = agora;
    });
    QObject::connect(tecla, &QPushButton::clicked, ecra, [ecra, ultimo] {
        QWidget* alvo = *ultimo;
        // Without a usable target, the first visible editable field outside a table is taken.
        if (!alvo || !alvo->isVisible()) {
            alvo = nullptr;
            for (QLineEdit* l : ecra->findChildren<QLineEdit*>())
                if (campoDeTexto(l) && l->isVisible() && !tabelaDe(l)) {
                    alvo = l;
                    break;
                }
        }
        if (!alvo) return;
        frmVerTeclado& t = frmVerTeclado::instancia();
        t.Titulo = ecra->windowTitle();
        if (auto* v = qobject_cast<QAbstractItemView*>(alvo)) {
            const QModelIndex i = v->currentIndex();
            if (!i.isValid() || !(v->model()->flags(i) & Qt::ItemIsEditable)) return;
            t.campo = v->model()->headerData(i.column(), Qt::Horizontal).toString();
            t.texto = i.data(Qt::EditRole).toString();
            t.ShowForm(ecra);
            // bOk is read straight after ShowForm, so that call must return only when the user has
            // finished.
            if (t.bOk) v->model()->setData(i, t.texto, Qt::EditRole);
            return;
        }
        // Tables returned above, and other targets were found as QLineEdit, so the cast holds.
        auto* l = static_cast<QLineEdit*>(alvo);
        t.campo = l->accessibleName().isEmpty() ? l->placeholderText() : l->accessibleName();
        t.texto = l->text();
        t.ShowForm(ecra);
        if (t.bOk) {
            l->setText(t.texto);
            l->setFocus();
            // setText does not emit this signal, so handlers of a finished edit would otherwise
            // not run.
            emit l->editingFinished();
        }
    });
    return tecla;
}

} // namespace widgets
