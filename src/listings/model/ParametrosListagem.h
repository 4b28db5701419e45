#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Cls2004ListaParSql;
class cls2004ListaFazSQL;

// The parameters of a report listing as its run screen asks them: the script's filter markers
// "[!t!field:op:label{default}]" become one input each distinct type and label (date D, text T,
// number N, list L; any other type only a caption), the e-mail block "<#EMAIL#>to|cc|bcc|
// subject|file|fields...<#/EMAIL#>" and the message block "<#MSG#>...<#/MSG#>" are read, and
// each run fills the markers with the entered values, builds the parameter text the report
// prints and puts every value into the label tokens "{label}" of the script, the e-mail texts
// and the message. No widget: the screen shows Parametros and writes the entered values back
// into them. Character positions are 16-bit as the marker parser's are (see Criar).
class ParametrosListagem {
public:
    struct MarcadorFiltro {
        QString Tipo, Campo, Operador, Etiqueta, Valor;
        int Inicio = 0, Fim = 0; // from 1: the marker's "[" and its closing "]"
    };
    struct ParametroEcran {
        QString Tipo;     // as written
        QString Etiqueta; // trimmed
        QString Valor;    // trimmed default of its first marker
        // The input's value, set from the default by Criar and by the screen afterwards.
        QDate Data;
        bool Activo = true; // false: a date locked to the average-cost date ("PMC")
        QString Texto;
        double Numero = 0;
        std::vector<std::pair<QString, qint32>> Itens;
        int Seleccionado = 0;
        QChar TipoMaiusculo() const { return Tipo.isEmpty() ? QChar() : Tipo[0].toUpper(); }
        bool TemEntrada() const;
    };

    std::vector<MarcadorFiltro> Marcadores;
    std::vector<ParametroEcran> Parametros;
    std::vector<std::pair<QString, QString>> ValoresParametro; // label, token value

    bool TemEmail = false;
    QString MailPara, MailCC, MailBCC, MailAssunto, MailFicheiro, MailMensagem;
    QStringList MailCampos;

    // The script with its configuration macros replaced (what every fill works on).
    const QString& Script() const { return script_; }

    // Reads the script (configuration macros replaced through the engine), its blocks and its
    // markers, and gives each new parameter its initial value (defaults through the caller's
    // bag; "PMC" dates take pmc). Refused when the script cannot be read: a block whose end
    // tag stands before its start, a marker beyond character 32767.
    platform::Resultado Criar(const QString& script, const cls2004ListaFazSQL& motor, const Cls2004ListaParSql* bag,
                              const QDate& pmc);
    // The script with every marker replaced by its field, operator and value, and the label
    // tokens filled; parametrosTexto gets "label[value] " per label. The e-mail texts get their
    // tokens filled in place.
    QString PreencherSQL(QString& parametrosTexto);

    // The list of a "L" marker: "text;number;text;number;...", the number rounded half to even;
    // an unreadable definition gives the single item "ERRO" (0).
    static std::vector<std::pair<QString, qint32>> CarregarLista(const QString& definicao);
    // The shown and the SQL texts of a parameter's current value.
    static QString TextoMostrado(const ParametroEcran& p);
    static QString ValorSQL(const ParametroEcran& p);
    static QString ValorEtiqueta(const ParametroEcran& p);

    int ProcurarParametro(int marcador) const; // from 1; 0 when absent

private:
    bool RegistarParametro(int marcador);
    bool EtiquetaListada(const QString& etiqueta);
    QString script_;
};
