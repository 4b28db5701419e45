#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <QStringList>

class QComboBox;
namespace db { class Connection; }

namespace widgets {

class GrelhaDV;

// The saved-view binder of one list grid: finds the screen's views (table Layout, one row a
// view: screen code IdForm, use UsoLayout, owner CodUsr, name DescLayout, the view's text
// TxtLayout, main view PrivLayout) for a user or shared ("ACDV"), fills the views box, holds
// one view and applies it to the grid (ConfiguraGrelha) or turns its column filters into an
// SQL condition (SQLFiltro). The screen owns the grid, the box and the connection.
// Failures show the error dialog and answer false / empty. UI thread only.
class cls2004ViewGrelha {
public:
    int Uso = 0;
    bool DefValue = false;
    // Every view held is followed by ConfiguraPagina.
    bool ConfImp = false;
    // The user code whose views are read; blank: the logged-in user's.
    QString LocalUser;
    int IdForm() const { return idForm_; }
    // Also empties LocalUser.
    void setIdForm(int v)
    {
        idForm_ = v;
        LocalUser.clear();
    }
    GrelhaDV* grelha = nullptr;
    QComboBox* Combo = nullptr;
    db::Connection* AdoCn = nullptr;
    bool Activa = false;
    int IdLayout = 0;
    QString StringLayout() const { return texto_; }
    // Holds the text as the view (and marks the binder active).
    void setStringLayout(const QString& texto)
    {
        texto_ = texto;
        if (ConfImp) ConfiguraPagina();
        Activa = true;
    }

    // Holds the first view (main views first, then by id), lists every view in the box
    // (text DescLayout, data IdLayout) and selects it; false, with the box disabled, when
    // there is none.
    bool OpenLayoutForm();
    // Holds the view with that id; false (and inactive) when it is gone.
    bool SetLayout(int idLayout);
    // Holds the view of that name (the user's or a shared one) and fixes the box on it
    // (disabled). A missing name: false; with especial the box is emptied and disabled.
    bool ActivarVista(const QString& sCodVista, bool& bEspecial);
    // The grid's print page (ImpressaoGrelha) from the company's margins: A4, header 2 the
    // company name, footer 2 the program's name, footer 1 "Emitido : " and the working date.
    void ConfiguraPagina();
    // The working date of footer 1 (today unless the program sets its own).
    static inline std::function<QDate()> DataTrabalho;
    // Applies the held view to the grid: each stored column onto the grid's column of the same
    // key, then the keys, fonts, colours and heights.
    void ConfiguraGrelha();
    // " ( <conditions> ) " from the held view's column filters; empty when none or inactive.
    QString SQLFiltro();

    // What the last ConfiguraGrelha left out (damaged lines, columns the grid has not).
    const QStringList& Avisos() const { return avisos_; }

private:
    int idForm_ = 0;
    QStringList avisos_;
    QString avisado_;
    QString texto_;
    QString filtro_;
};

} // namespace widgets
