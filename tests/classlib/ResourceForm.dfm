object ResourceForm1: TResourceForm
  Left = 120
  Top = 90
  Width = 300
  Height = 200
  Caption = 'From the resource'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  PixelsPerInch = 96
end
