#pragma once
// Drives the touch login screen as an operator would: touches on the list, the session
// buttons, the keyboard and the screen's buttons.
#include "users/ui/FrmUsrAcesso.h"
#include "users/ui/frmAlteraSenha.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBotoes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace widgets;

namespace kvtest {

inline void clica(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

inline bool esperaListas(FrmUsrAcesso& f)
{
    return QTest::qWaitFor([&] { return f.Label1->isHidden() && !f.Timer1->isActive(); }, 5000);
}

// Touches the operator's row of the user list; false when he is not listed.
inline bool adicionaUtilizador(FrmUsrAcesso& f, const QString& codigo)
{
    for (int r = 0; r < f.GridUser->rowCount(); ++r) {
        if (f.GridUser->item(r, 0)->text() != codigo) continue;
        const QRect cel = f.GridUser->visualRect(f.GridUser->model()->index(r, 0));
        QTest::mouseClick(f.GridUser->viewport(), Qt::LeftButton, Qt::NoModifier, cel.center());
        return true;
    }
    return false;
}

// Touches the operator's session button; false when he has none.
inline bool escolheSessao(FrmUsrAcesso& f, const QString& codigo)
{
    for (QAbstractButton* b : f.PainelUser->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == codigo) {
            clica(b);
            return true;
        }
    return false;
}

// Types on the on-screen keyboard, key by key; false when a key is not on it.
inline bool tecla(DVTecladoIncCtrl* k, const QString& texto)
{
    for (const QChar ch : texto) {
        bool achou = false;
        for (int i = 0; i < 66 && !achou; ++i) {
            BtnEnh* b = k->Teclas(i);
            if (b && b->isVisible() && b->text() == QString(ch)) {
                clica(b);
                achou = true;
            }
        }
        if (!achou) return false;
    }
    return true;
}

inline QStringList linhasLista(FrmUsrAcesso& f)
{
    QStringList l;
    for (int r = 0; r < f.GridUser->rowCount(); ++r) l << f.GridUser->item(r, 0)->text();
    return l;
}

// The whole login of one operator on a shown screen.
inline void entra(FrmUsrAcesso& f, const QString& codigo, const QString& senha)
{
    ASSERT_TRUE(esperaListas(f));
    if (!escolheSessao(f, codigo)) {
        ASSERT_TRUE(adicionaUtilizador(f, codigo)) << codigo.toStdString();
        ASSERT_TRUE(escolheSessao(f, codigo));
    }
    ASSERT_TRUE(f.quadroSenhaVisivel());
    ASSERT_TRUE(tecla(f.Teclado, senha));
    clica(f.Bottao[0]);
}

} // namespace kvtest
