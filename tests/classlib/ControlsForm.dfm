object ControlsForm: TControlsForm
  Left = 100
  Top = 100
  Width = 470
  Height = 368
  BorderStyle = bsNone
  Caption = 'Controls'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  PixelsPerInch = 96
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 470
    Height = 368
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
    object Panel3: TPanel
      Left = 0
      Top = 316
      Width = 470
      Height = 52
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 0
      object Bevel1: TBevel
        Left = 0
        Top = 0
        Width = 470
        Height = 9
        Align = alTop
        Shape = bsBottomLine
      end
      object OkBtn: TButton
        Left = 208
        Top = 15
        Width = 75
        Height = 33
        Caption = '&Next >'
        Default = True
        ModalResult = 1
        TabOrder = 1
      end
      object CancelBtn: TBitBtn
        Left = 288
        Top = 15
        Width = 89
        Height = 33
        Cancel = True
        Caption = 'Cancel'
        ModalResult = 2
        TabOrder = 0
        Glyph.Data = {
          4E000000424D4E00000000000000360000002800000004000000020000000100
          1800000000001800000000000000000000000000000000000000FF00FF0000FF
          FF00FF00FF000000FF0000FF00FF0000FF00}
        NumGlyphs = 2
      end
      object AbortBtn: TButton
        Left = 384
        Top = 15
        Width = 75
        Height = 33
        Caption = 'Abort'
        ModalResult = 3
        TabOrder = 2
      end
    end
    object Panel2: TPanel
      Left = 0
      Top = 0
      Width = 136
      Height = 316
      Align = alLeft
      BevelOuter = bvNone
      TabOrder = 1
      object ThemeBitmap: TImage
        Left = 0
        Top = 0
        Width = 136
        Height = 316
        Align = alClient
        Center = True
        Picture.Data = {
          07544269746D617046000000424D460000000000000036000000280000000200
          0000020000000100180000000000100000000000000000000000000000000000
          0000FF0000FF00000000FF0000FF00000000}
      end
    end
    object Panel4: TPanel
      Left = 136
      Top = 0
      Width = 334
      Height = 316
      Align = alClient
      BevelOuter = bvNone
      BorderWidth = 8
      TabOrder = 2
      object Label1: TLabel
        Left = 8
        Top = 8
        Width = 318
        Height = 28
        Align = alTop
        AutoSize = False
        Caption = 'This program will install the software on your computer, if you let it.'
        WordWrap = True
      end
      object Label2: TLabel
        Left = 8
        Top = 36
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
      end
      object Label3: TLabel
        Left = 8
        Top = 294
        Width = 318
        Height = 14
        Align = alBottom
        Alignment = taRightJustify
        AutoSize = False
        Caption = 'E&xisting Folders'
        FocusControl = Memo1
      end
      object Memo1: TMemo
        Left = 8
        Top = 50
        Width = 318
        Height = 184
        Align = alClient
        Color = clBtnFace
        Lines.Strings = (
          'First line'
          'Second line')
        ReadOnly = True
        ScrollBars = ssVertical
        TabOrder = 1
      end
      object Agreement: TRichEdit
        Left = 8
        Top = 234
        Width = 318
        Height = 60
        Align = alBottom
        Lines.Strings = (
          'Put the license in the Agreement property.')
        ReadOnly = True
        TabOrder = 2
      end
      object Tabs: TTabControl
        Left = 8
        Top = 8
        Width = 318
        Height = 0
        Visible = False
        Align = alTop
        Tabs.Strings = (
          'TBaseFormContainer'
          'TBaseFormContainer')
        TabIndex = 1
        TabOrder = 0
      end
    end
  end
end
