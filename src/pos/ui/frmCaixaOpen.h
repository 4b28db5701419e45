#pragma once
#include "pos/ui/frmCxOpen.h"

// The older-style till opening screen, for stations without the 2012 screens: the same
// opening as frmCxOpen (date checks, the day's session number, the session and its opening
// movement in one transaction, the receipt after the commit), without the transport-document
// code, with the amount entered on the currency amount pad and the plain look of its own
// design (no colour scheme). UI thread only.
class frmCaixaOpen : public frmCxOpen {
    Q_OBJECT
public:
    explicit frmCaixaOpen(QWidget* parent = nullptr);

    void EscolheValor() override;
};
