#pragma once
#include <QDate>
#include <QString>
#include <array>

namespace db { class Connection; class Recordset; }
namespace config { class ConfigBase; }

// The touch customer card as its controls hold it (arrays by kind, indexes and column tags as
// on both customer screens), and what the card does with it: reading the customer of the code
// in EcrCodigo, the defaults of a new customer, the personal-data rule and the save. Both
// screens hold one and show it; nothing here touches widgets.
//
// The save writes every tagged control in one unit on AdoFicha. Besides the checks of the
// card (private customer's NIF, country) it refuses a Portuguese NIF whose check digit is
// wrong, and an update of a customer that was saved elsewhere since it was read (the change
// mark MarcaEntidade). A forget request saved for a final customer anonymises the ten
// personal-data columns; documents keep their own copies and stay as signed.
// Messages go through the touch message box and the error dialog; nothing is asked while the
// unit is open.
class FichaCliente {
public:
    struct Combo {
        QString valor;  // id of the chosen row, as text ("" nothing chosen)
        QString codigo; // the code box (the country code for EcrCombo(4))
    };
    static constexpr int NTxt = 12, NFlag = 8, NRGPD = 4, NCombo = 5, NList = 2;

    // Controls.
    QString EcrCodigo;
    std::array<QString, NTxt> EcrTxt;
    std::array<QDate, 2> EcrData;
    double EcrQuant0 = 0;
    std::array<int, NFlag> EcrFlag{};   // 0, 1 (2 grey counts as not ticked)
    std::array<int, NRGPD> ChkRGPD{};
    std::array<Combo, NCombo> EcrCombo;
    std::array<int, NList> EcrListIndex{};
    std::array<int, NList> EcrListCount{};
    std::array<bool, NTxt> GravaCampo;
    QString lblUser0, lblUser1; // user and date of the last change, as shown

    static const std::array<const char*, NTxt> TagTxt;
    static const std::array<const char*, NFlag> TagFlag;   // "" for untagged
    static const std::array<const char*, NRGPD> TagRGPD;
    static const std::array<const char*, NCombo> TagCombo; // "" for the country
    static const std::array<const char*, NList> TagList;
    static const std::array<int, NTxt> LimiteTxt;

    // State.
    bool FichaNova = false, DadosAlterados = false, CodigoDigitado = false, PedidoAlterarCodigo = false;
    bool FichaVisivel = true, NIFBloqueado = false, PedidoEsquecer = false;
    QString NIFGuardado; // the NIF the card was read with (empty for a new card)
    qint32 IdEntidadeFicha = 0;
    qint64 MarcaFicha = 0; // the change mark read with the record

    // Settings of the sale point and session.
    db::Connection* AdoFicha = nullptr; // not owned
    bool CodAutoCli = false;
    QString CodCliInf, CodCliSup;
    QString Utilizador;
    QDate DataTrabalho = QDate::currentDate();

    FichaCliente() { GravaCampo.fill(true); }

    // Reads the customer of the code in EcrCodigo (trailing blanks dropped); with preencher,
    // shows it or, when there is none, a new record of that code. True when found. A database
    // failure shows the error dialog and leaves the card as it was (false).
    bool CarregaFicha(bool preencher);
    void LimpaCampos(const QString& codigo);
    void MostraCampos(const db::Recordset& r);
    void PreparaNovo(const QString& codigo);

    // True when committed; otherwise nothing was written and the card is unchanged.
    bool GravarFicha(bool novo);
    // The save command: save, then read back a new record by its code.
    bool ExecutaGravar();

    // The enabled states the personal-data rule gives the card.
    struct EstadoRGPD {
        std::array<bool, NTxt> campo{};   // the ten mapped boxes (others true)
        std::array<bool, NRGPD> consentimento{};
        bool activo = true;        // frame frActivo
        bool clienteFinal = true;  // frame frCF
        bool destaque = false;     // forget request: highlight
    };
    // Runs the rule: sets PedidoEsquecer and GravaCampo, returns the states.
    EstadoRGPD AplicaRGPD(const config::ConfigBase& cfg, bool permissao513);

    // The customer list's query: switched-off customers never, the station's status filter
    // (1 to 4), a saved view's condition, and the search of kind pesquisa (0 name, 1 NIF,
    // 2 telephones, 3 e-mail, 4 code; -1 none) for texto, as a text literal.
    static QString SQLLista(int filtroST, const QString& filtroVista, int pesquisa, const QString& texto);

    // Text box of each personal-data field number (-1 none), fields 0 to 13.
    static const std::array<int, 14> CampoRGPD;
    static bool Ticked(int v) { return v == 1; }
};
