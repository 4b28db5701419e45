#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Cls2004ListaParSql;

// The annotations a grid listing's author writes in its script: the configuration tags
// (<#NAME#> flags and <#NAME#>...<#/NAME#> blocks, case-sensitive) and the parameter markers
// [!T!Field:Op:Caption{Value}]. Le reads both from the script after its configuration
// macros; Substitui puts the entered values in place of the markers for one run. Texts only.
class ConfiguracaoListagem {
public:
    // A block: present when both tags occur; the text between the first of each.
    struct Bloco {
        bool presente = false;
        bool abertura = false; // the opening tag occurs (with or without its closing tag)
        QString conteudo;
        QStringList itens; // conteudo trimmed, split at ";" (an empty item between two ";" counts)
    };
    static Bloco LeBloco(const QString& texto, const QString& nome);
    // A text's leading number, rounded half to even to a 32-bit whole number (0 for none).
    static qint32 Inteiro(const QString& texto);

    // Reads the tags. periodoDias is the company's default days after the working date.
    void LeEtiquetas(const QString& texto, const QDate& dataTrabalho, int periodoDias);

    bool SemComandoSQL = false; // <#SQLOFF#>
    bool MarcaLinha = false;    // <#ROW#>
    Bloco Email, Txt, Lis, Dat, Imp, Doc, Off, Rul;
    QString CaptionEmail, CaptionLis, CaptionData, CaptionPrever, CaptionDocumento; // empty: design caption
    qint32 ListagemAbrir = 0;
    QStringList ColunasParametros;
    bool PeriodoActivo = false;
    QString ColunaPeriodo = QStringLiteral("Data_limite");
    qint32 DiasAntes = 0, DiasDepois = 0;
    QDate PeriodoInicio, PeriodoFim;
    QStringList ColunasOcultas;
    qint32 LugarRegras = 0;
    QString ColunaIdRegra, ColunaTextoRegra;
    // Group ACCOES stays (and becomes current) when <#LIS#>, or the opening tag of <#IMP#> or
    // of <#DOC#>, is present.
    bool GrupoAccoes() const { return Lis.presente || Imp.abertura || Doc.abertura; }

    // One parameter marker, in text order; positions 1-based ("[!" and its "]").
    struct Marcador {
        QChar tipo;
        QString campo, operador, caption, omissao;
        int inicio = 0, fim = 0;
    };
    // One input: markers of the same kind and caption share it; the first defines the default.
    struct Campo {
        QChar tipo;
        QString caption, omissao;
    };
    // Scans the markers (stops at the first "[!" that is not a well-formed marker) and the
    // distinct fields; answers the number of fields.
    int LeMarcadores(const QString& texto);
    std::vector<Marcador> Marcadores;
    std::vector<Campo> Campos;
    // The field of a marker (0-based), -1 when none.
    int CampoDoMarcador(size_t marcador) const;

    // The value of one field in its three forms: in the SQL, for {Caption}, in the summary.
    struct Valor {
        QString sql, etiqueta, resumo;
    };
    static Valor ValorData(const QDate& d);
    static Valor ValorTexto(const QString& t);
    static Valor ValorNumero(double n);
    static Valor ValorLista(const QString& caption, qint32 codigo);
    // Kind-L entries of a list text: caption ";" code pairs; a caption without its code ends
    // the list. Any failure (a code beyond 32 bits) leaves one entry "ERRO" with code 0.
    static std::vector<std::pair<QString, qint32>> ListaValores(const QString& texto);
    // The default date of a kind-D field: "PMC" (any case) the lock date (fixa set); year-first
    // when its fifth character is "-", else day-first; empty: hoje.
    static QDate DataOmissao(const QString& resolvido, const QString& pmc, const QDate& hoje, bool* fixa = nullptr);

    // The script with each marker replaced by "Field Op value" (kinds D, T, N, L; other kinds
    // get nothing after the operator), then each {Caption} by its value. valores: one per field.
    QString Substitui(const QString& texto, const std::vector<Valor>& valores, QString* resumo = nullptr) const;
};
