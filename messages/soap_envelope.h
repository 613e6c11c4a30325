#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvand::soap {

// SOAP 1.1 document/literal messages as an ASP.NET web service takes them.

// One child element of the operation element: name and text.
using Argument = QPair<QString, QString>;

// The request envelope, UTF-8: a Body holding one element named after the
// operation in `ns`, with one child per argument in the order given.
QByteArray requestBody(const QString &ns, const QString &operation, const QList<Argument> &arguments);

// The SOAPAction header of a call: the namespace followed by the operation,
// in double quotes as SOAP 1.1 writes it.
QByteArray soapAction(const QString &ns, const QString &operation);

struct Response {
  // The result element's text, or the texts of its child elements when it is
  // a list (an array of strings).
  QStringList values;
  // Set when the Body holds a Fault: its faultstring (or faultcode).
  std::optional<QString> fault;
  // Set when the bytes are not a SOAP envelope with a body we can read.
  std::optional<QString> error;
};

// Reads a response envelope of `operation`: the element <operation>Response
// and its single result, matched by local name whatever the prefixes.
Response parseResponse(const QByteArray &body, const QString &operation);

} // namespace tarvand::soap
