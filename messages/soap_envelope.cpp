/*
 * Builds SOAP 1.1 request envelopes and reads their replies with Qt's XML stream reader and
 * writer. requestBody writes an envelope in a single pass. parseResponse scans forward to the
 * envelope's Body and judges only the first element inside it: a Fault fills the response's fault,
 * the expected response element fills its values, and anything else ends the scan as an error.
 * nextChild, readResult and readFault each stop at the end of the element they started in, so the
 * reader stays correctly positioned for the caller.
 */
#include "messages/soap_envelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvand::soap {

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Skips to the next start element inside the current one; false at its end.
bool nextChild(QXmlStreamReader &xml) {
  // Children are consumed whole by the callers, so the first EndElement reached is the end of the
  // enclosing element.
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType t = xml.readNext();
    if (t == QXmlStreamReader::StartElement) return true;
    if (t == QXmlStreamReader::EndElement) return false;
  }
  return false;
}

// The text of a result element: its own text, or one value per child element.
QStringList readResult(QXmlStreamReader &xml) {
  QStringList values;
  QString text;
  bool hadChildren = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType t = xml.readNext();
    // Text is collected throughout but dropped when children appear. Example: <r>abc</r> gives
    // ["abc"], and <r><s>a</s><s>b</s></r> gives ["a","b"].
    if (t == QXmlStreamReader::Characters) {
      text += xml.text();
    } else if (t == QXmlStreamReader::StartElement) {
      hadChildren = true;
      values << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (t == QXmlStreamReader::EndElement) {
      break;
    }
  }
  if (!hadChildren) values << text;
  return values;
}

QString readFault(QXmlStreamReader &xml) {
  QString faultString, faultCode;
  while (nextChild(xml)) {
    const QString name = xml.name().toString();
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (name == QLatin1String("faultstring"))
      faultString = text;
    else if (name == QLatin1String("faultcode"))
      faultCode = text;
  }
  // The faultcode is used only when faultstring is missing or empty.
  return faultString.isEmpty() ? faultCode : faultString;
}

} // namespace

QByteArray requestBody(const QString &ns, const QString &operation, const QList<Argument> &arguments) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.writeStartDocument();
  // Declarations written before the first start element are attached to it, so xsi, xsd and soap
  // are all declared on Envelope.
  xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
  xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
  xml.writeNamespace(kEnvelopeNs, QStringLiteral("soap"));
  xml.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
  xml.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
  xml.writeStartElement(operation);
  // Declaring the default namespace on the operation element puts it, and every argument element
  // written with no prefix beneath it, into ns.
  xml.writeDefaultNamespace(ns);
  for (const Argument &a : arguments)
    xml.writeTextElement(a.first, a.second);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

QByteArray soapAction(const QString &ns, const QString &operation) {
  return '"' + (ns + operation).toUtf8() + '"';
}

Response parseResponse(const QByteArray &body, const QString &operation) {
  Response r;
  QXmlStreamReader xml(body);
  const QString responseName = operation + QStringLiteral("Response");
  bool inBody = false;
  while (!xml.atEnd()) {
    // Only start elements matter here; whitespace, text and end tags are skipped.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.name();
    if (!inBody) {
      // Envelope and Header elements pass by until a Body in the SOAP envelope namespace is
      // reached.
      inBody = name == QLatin1String("Body") && xml.namespaceUri() == kEnvelopeNs;
      continue;
    }
    if (name == QLatin1String("Fault")) {
      r.fault = readFault(xml);
      return r;
    }
    if (name == responseName) {
      // The single result: the first child of the response element; an
      // empty response element is an empty answer.
      if (nextChild(xml))
        r.values = readResult(xml);
      else
        r.values << QString();
      return r;
    }
    // The first element in Body that is neither Fault nor the expected response stops the scan and
    // falls through to the error.
    break;
  }
  // A malformed reply reports the parser's message; well-formed XML without the expected element
  // reports the missing name instead.
  if (xml.hasError())
    r.error = QStringLiteral("SOAP reply is not XML: %1").arg(xml.errorString());
  else
    r.error = QStringLiteral("SOAP reply without %1").arg(responseName);
  return r;
}

} // namespace tarvand::soap
