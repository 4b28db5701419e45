#pragma once
#include "widgets/HotButton2a.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDialog>

namespace widgets {

// Touch date picker: a month calendar with large previous/next month buttons and OK and
// cancel buttons. Set CurrentDate, call OpenForm; bOk true gives the chosen CurrentDate, false
// leaves CurrentDate as the caller set it. A day click only moves the focus to OK.
class frmVerMes : public QDialog {
    Q_OBJECT
public:
    explicit frmVerMes(QWidget* parent = nullptr);
    static frmVerMes& instancia();

    QDate CurrentDate;
    bool bOk = false;

    void OpenForm(QWidget* Dono);
    void Preparar();
    void MesSeguinte();
    void MesAnterior();

    QCalendarWidget* VerMes() const { return mes_; }
    HotButton2a* BtMes(int i) const { return i == 0 ? ant_ : seg_; }
    HotButton2a* OkButton() const { return ok_; }
    HotButton2a* CancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCalendarWidget* mes_;
    HotButton2a *ant_, *seg_, *ok_, *cancel_;
};

} // namespace widgets
