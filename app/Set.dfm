object FormSet: TFormSet
  Left = 289
  Top = 111
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = #19978#19979#38480#21442#25968#35774#32622
  ClientHeight = 624
  ClientWidth = 927
  Color = clBtnFace
  Font.Charset = 1
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnActivate = FormActivate
  OnClose = FormClose
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox1: TGroupBox
    Left = 0
    Top = 0
    Width = 929
    Height = 625
    Caption = #19978#19979#38480#35774#32622
    Color = clGrayText
    Font.Charset = 134
    Font.Color = clWindow
    Font.Height = -19
    Font.Name = #24494#36719#38597#40657
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    TabOrder = 0
    object PageControl1: TPageControl
      Left = 0
      Top = 40
      Width = 921
      Height = 593
      ActivePage = TabSheet1
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 3
      object TabSheet1: TTabSheet
        Caption = '1-32'
        object Label7: TLabel
          Left = 40
          Top = 0
          Width = 30
          Height = 25
          Caption = #39044#35774#20540
        end
        object Label5: TLabel
          Left = 136
          Top = 0
          Width = 30
          Height = 25
          Caption = #19978#38480#20540
        end
        object Label6: TLabel
          Left = 232
          Top = 0
          Width = 30
          Height = 25
          Caption = #19979#38480#20540
        end
        object Label41: TLabel
          Left = 320
          Top = 0
          Width = 20
          Height = 25
          Caption = #31867#22411
        end
        object Label80: TLabel
          Left = 8
          Top = 32
          Width = 20
          Height = 25
          Caption = '1.'
        end
        object EditP1: TEdit
          Left = 40
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 0
          Text = '0.000'
        end
        object Edit1: TEdit
          Left = 136
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 1
          Text = '0.000'
        end
        object EditL1: TEdit
          Left = 232
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 2
          Text = '0.000'
        end
        object ComboBox1: TComboBox
          Left = 320
          Top = 32
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 3
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button2: TButton
          Left = 403
          Top = 32
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 4
          OnClick = Button2Click
        end
        object Label81: TLabel
          Left = 8
          Top = 64
          Width = 20
          Height = 25
          Caption = '2.'
        end
        object EditP2: TEdit
          Left = 40
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 5
          Text = '0.000'
        end
        object Edit2: TEdit
          Left = 136
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 6
          Text = '0.000'
        end
        object EditL2: TEdit
          Left = 232
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 7
          Text = '0.000'
        end
        object ComboBox2: TComboBox
          Left = 320
          Top = 64
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 8
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button3: TButton
          Left = 403
          Top = 64
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 9
          OnClick = Button3Click
        end
        object Label82: TLabel
          Left = 8
          Top = 96
          Width = 20
          Height = 25
          Caption = '3.'
        end
        object EditP3: TEdit
          Left = 40
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 10
          Text = '0.000'
        end
        object Edit3: TEdit
          Left = 136
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 11
          Text = '0.000'
        end
        object EditL3: TEdit
          Left = 232
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 12
          Text = '0.000'
        end
        object ComboBox3: TComboBox
          Left = 320
          Top = 96
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 13
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button4: TButton
          Left = 403
          Top = 96
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 14
          OnClick = Button4Click
        end
        object Label83: TLabel
          Left = 8
          Top = 128
          Width = 20
          Height = 25
          Caption = '4.'
        end
        object EditP4: TEdit
          Left = 40
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 15
          Text = '0.000'
        end
        object Edit4: TEdit
          Left = 136
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 16
          Text = '0.000'
        end
        object EditL4: TEdit
          Left = 232
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 17
          Text = '0.000'
        end
        object ComboBox4: TComboBox
          Left = 320
          Top = 128
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 18
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button5: TButton
          Left = 403
          Top = 128
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 19
          OnClick = Button5Click
        end
        object Label84: TLabel
          Left = 8
          Top = 160
          Width = 20
          Height = 25
          Caption = '5.'
        end
        object EditP5: TEdit
          Left = 40
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 20
          Text = '0.000'
        end
        object Edit5: TEdit
          Left = 136
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 21
          Text = '0.000'
        end
        object EditL5: TEdit
          Left = 232
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 22
          Text = '0.000'
        end
        object ComboBox5: TComboBox
          Left = 320
          Top = 160
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 23
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button6: TButton
          Left = 403
          Top = 160
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 24
          OnClick = Button6Click
        end
        object Label85: TLabel
          Left = 8
          Top = 192
          Width = 20
          Height = 25
          Caption = '6.'
        end
        object EditP6: TEdit
          Left = 40
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 25
          Text = '0.000'
        end
        object Edit6: TEdit
          Left = 136
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 26
          Text = '0.000'
        end
        object EditL6: TEdit
          Left = 232
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 27
          Text = '0.000'
        end
        object ComboBox6: TComboBox
          Left = 320
          Top = 192
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 28
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button7: TButton
          Left = 403
          Top = 192
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 29
          OnClick = Button7Click
        end
        object Label86: TLabel
          Left = 8
          Top = 224
          Width = 20
          Height = 25
          Caption = '7.'
        end
        object EditP7: TEdit
          Left = 40
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 30
          Text = '0.000'
        end
        object Edit7: TEdit
          Left = 136
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 31
          Text = '0.000'
        end
        object EditL7: TEdit
          Left = 232
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 32
          Text = '0.000'
        end
        object ComboBox7: TComboBox
          Left = 320
          Top = 224
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 33
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button8: TButton
          Left = 403
          Top = 224
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 34
          OnClick = Button8Click
        end
        object Label87: TLabel
          Left = 8
          Top = 256
          Width = 20
          Height = 25
          Caption = '8.'
        end
        object EditP8: TEdit
          Left = 40
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 35
          Text = '0.000'
        end
        object Edit8: TEdit
          Left = 136
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 36
          Text = '0.000'
        end
        object EditL8: TEdit
          Left = 232
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 37
          Text = '0.000'
        end
        object ComboBox8: TComboBox
          Left = 320
          Top = 256
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 38
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button9: TButton
          Left = 403
          Top = 256
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 39
          OnClick = Button9Click
        end
        object Label88: TLabel
          Left = 8
          Top = 288
          Width = 20
          Height = 25
          Caption = '9.'
        end
        object EditP9: TEdit
          Left = 40
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 40
          Text = '0.000'
        end
        object Edit9: TEdit
          Left = 136
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 41
          Text = '0.000'
        end
        object EditL9: TEdit
          Left = 232
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 42
          Text = '0.000'
        end
        object ComboBox9: TComboBox
          Left = 320
          Top = 288
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 43
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button10: TButton
          Left = 403
          Top = 288
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 44
          OnClick = Button10Click
        end
        object Label89: TLabel
          Left = 8
          Top = 320
          Width = 30
          Height = 25
          Caption = '10.'
        end
        object EditP10: TEdit
          Left = 40
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 45
          Text = '0.000'
        end
        object Edit10: TEdit
          Left = 136
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 46
          Text = '0.000'
        end
        object EditL10: TEdit
          Left = 232
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 47
          Text = '0.000'
        end
        object ComboBox10: TComboBox
          Left = 320
          Top = 320
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 48
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button11: TButton
          Left = 403
          Top = 320
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 49
          OnClick = Button11Click
        end
        object Label90: TLabel
          Left = 8
          Top = 352
          Width = 30
          Height = 25
          Caption = '11.'
        end
        object EditP11: TEdit
          Left = 40
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 50
          Text = '0.000'
        end
        object Edit11: TEdit
          Left = 136
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 51
          Text = '0.000'
        end
        object EditL11: TEdit
          Left = 232
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 52
          Text = '0.000'
        end
        object ComboBox11: TComboBox
          Left = 320
          Top = 352
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 53
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button12: TButton
          Left = 403
          Top = 352
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 54
          OnClick = Button12Click
        end
        object Label91: TLabel
          Left = 8
          Top = 384
          Width = 30
          Height = 25
          Caption = '12.'
        end
        object EditP12: TEdit
          Left = 40
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 55
          Text = '0.000'
        end
        object Edit12: TEdit
          Left = 136
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 56
          Text = '0.000'
        end
        object EditL12: TEdit
          Left = 232
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 57
          Text = '0.000'
        end
        object ComboBox12: TComboBox
          Left = 320
          Top = 384
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 58
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button13: TButton
          Left = 403
          Top = 384
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 59
          OnClick = Button13Click
        end
        object Label92: TLabel
          Left = 8
          Top = 416
          Width = 30
          Height = 25
          Caption = '13.'
        end
        object EditP13: TEdit
          Left = 40
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 60
          Text = '0.000'
        end
        object Edit13: TEdit
          Left = 136
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 61
          Text = '0.000'
        end
        object EditL13: TEdit
          Left = 232
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 62
          Text = '0.000'
        end
        object ComboBox13: TComboBox
          Left = 320
          Top = 416
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 63
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button14: TButton
          Left = 403
          Top = 416
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 64
          OnClick = Button14Click
        end
        object Label93: TLabel
          Left = 8
          Top = 448
          Width = 30
          Height = 25
          Caption = '14.'
        end
        object EditP14: TEdit
          Left = 40
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 65
          Text = '0.000'
        end
        object Edit14: TEdit
          Left = 136
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 66
          Text = '0.000'
        end
        object EditL14: TEdit
          Left = 232
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 67
          Text = '0.000'
        end
        object ComboBox14: TComboBox
          Left = 320
          Top = 448
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 68
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button15: TButton
          Left = 403
          Top = 448
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 69
          OnClick = Button15Click
        end
        object Label94: TLabel
          Left = 8
          Top = 480
          Width = 30
          Height = 25
          Caption = '15.'
        end
        object EditP15: TEdit
          Left = 40
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 70
          Text = '0.000'
        end
        object Edit15: TEdit
          Left = 136
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 71
          Text = '0.000'
        end
        object EditL15: TEdit
          Left = 232
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 72
          Text = '0.000'
        end
        object ComboBox15: TComboBox
          Left = 320
          Top = 480
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 73
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button16: TButton
          Left = 403
          Top = 480
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 74
          OnClick = Button16Click
        end
        object Label95: TLabel
          Left = 8
          Top = 512
          Width = 30
          Height = 25
          Caption = '16.'
        end
        object EditP16: TEdit
          Left = 40
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 75
          Text = '0.000'
        end
        object Edit16: TEdit
          Left = 136
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 76
          Text = '0.000'
        end
        object EditL16: TEdit
          Left = 232
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 77
          Text = '0.000'
        end
        object ComboBox16: TComboBox
          Left = 320
          Top = 512
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 78
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button17: TButton
          Left = 403
          Top = 512
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 79
          OnClick = Button17Click
        end
        object Label8: TLabel
          Left = 504
          Top = 0
          Width = 30
          Height = 25
          Caption = #39044#35774#20540
        end
        object Label22: TLabel
          Left = 600
          Top = 0
          Width = 30
          Height = 25
          Caption = #19978#38480#20540
        end
        object Label23: TLabel
          Left = 696
          Top = 0
          Width = 30
          Height = 25
          Caption = #19979#38480#20540
        end
        object Label42: TLabel
          Left = 784
          Top = 0
          Width = 20
          Height = 25
          Caption = #31867#22411
        end
        object Label96: TLabel
          Left = 472
          Top = 32
          Width = 30
          Height = 25
          Caption = '17.'
        end
        object EditP17: TEdit
          Left = 504
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 80
          Text = '0.000'
        end
        object Edit17: TEdit
          Left = 600
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 81
          Text = '0.000'
        end
        object EditL17: TEdit
          Left = 696
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 82
          Text = '0.000'
        end
        object ComboBox17: TComboBox
          Left = 784
          Top = 32
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 83
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button18: TButton
          Left = 867
          Top = 32
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 84
          OnClick = Button18Click
        end
        object Label97: TLabel
          Left = 472
          Top = 64
          Width = 30
          Height = 25
          Caption = '18.'
        end
        object EditP18: TEdit
          Left = 504
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 85
          Text = '0.000'
        end
        object Edit18: TEdit
          Left = 600
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 86
          Text = '0.000'
        end
        object EditL18: TEdit
          Left = 696
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 87
          Text = '0.000'
        end
        object ComboBox18: TComboBox
          Left = 784
          Top = 64
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 88
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button19: TButton
          Left = 867
          Top = 64
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 89
          OnClick = Button19Click
        end
        object Label98: TLabel
          Left = 472
          Top = 96
          Width = 30
          Height = 25
          Caption = '19.'
        end
        object EditP19: TEdit
          Left = 504
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 90
          Text = '0.000'
        end
        object Edit19: TEdit
          Left = 600
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 91
          Text = '0.000'
        end
        object EditL19: TEdit
          Left = 696
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 92
          Text = '0.000'
        end
        object ComboBox19: TComboBox
          Left = 784
          Top = 96
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 93
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button20: TButton
          Left = 867
          Top = 96
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 94
          OnClick = Button20Click
        end
        object Label99: TLabel
          Left = 472
          Top = 128
          Width = 30
          Height = 25
          Caption = '20.'
        end
        object EditP20: TEdit
          Left = 504
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 95
          Text = '0.000'
        end
        object Edit20: TEdit
          Left = 600
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 96
          Text = '0.000'
        end
        object EditL20: TEdit
          Left = 696
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 97
          Text = '0.000'
        end
        object ComboBox20: TComboBox
          Left = 784
          Top = 128
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 98
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button21: TButton
          Left = 867
          Top = 128
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 99
          OnClick = Button21Click
        end
        object Label100: TLabel
          Left = 472
          Top = 160
          Width = 30
          Height = 25
          Caption = '21.'
        end
        object EditP21: TEdit
          Left = 504
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 100
          Text = '0.000'
        end
        object Edit21: TEdit
          Left = 600
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 101
          Text = '0.000'
        end
        object EditL21: TEdit
          Left = 696
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 102
          Text = '0.000'
        end
        object ComboBox21: TComboBox
          Left = 784
          Top = 160
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 103
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button22: TButton
          Left = 867
          Top = 160
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 104
          OnClick = Button22Click
        end
        object Label101: TLabel
          Left = 472
          Top = 192
          Width = 30
          Height = 25
          Caption = '22.'
        end
        object EditP22: TEdit
          Left = 504
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 105
          Text = '0.000'
        end
        object Edit22: TEdit
          Left = 600
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 106
          Text = '0.000'
        end
        object EditL22: TEdit
          Left = 696
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 107
          Text = '0.000'
        end
        object ComboBox22: TComboBox
          Left = 784
          Top = 192
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 108
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button23: TButton
          Left = 867
          Top = 192
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 109
          OnClick = Button23Click
        end
        object Label102: TLabel
          Left = 472
          Top = 224
          Width = 30
          Height = 25
          Caption = '23.'
        end
        object EditP23: TEdit
          Left = 504
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 110
          Text = '0.000'
        end
        object Edit23: TEdit
          Left = 600
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 111
          Text = '0.000'
        end
        object EditL23: TEdit
          Left = 696
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 112
          Text = '0.000'
        end
        object ComboBox23: TComboBox
          Left = 784
          Top = 224
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 113
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button24: TButton
          Left = 867
          Top = 224
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 114
          OnClick = Button24Click
        end
        object Label103: TLabel
          Left = 472
          Top = 256
          Width = 30
          Height = 25
          Caption = '24.'
        end
        object EditP24: TEdit
          Left = 504
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 115
          Text = '0.000'
        end
        object Edit24: TEdit
          Left = 600
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 116
          Text = '0.000'
        end
        object EditL24: TEdit
          Left = 696
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 117
          Text = '0.000'
        end
        object ComboBox24: TComboBox
          Left = 784
          Top = 256
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 118
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button25: TButton
          Left = 867
          Top = 256
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 119
          OnClick = Button25Click
        end
        object Label104: TLabel
          Left = 472
          Top = 288
          Width = 30
          Height = 25
          Caption = '25.'
        end
        object EditP25: TEdit
          Left = 504
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 120
          Text = '0.000'
        end
        object Edit25: TEdit
          Left = 600
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 121
          Text = '0.000'
        end
        object EditL25: TEdit
          Left = 696
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 122
          Text = '0.000'
        end
        object ComboBox25: TComboBox
          Left = 784
          Top = 288
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 123
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button26: TButton
          Left = 867
          Top = 288
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 124
          OnClick = Button26Click
        end
        object Label105: TLabel
          Left = 472
          Top = 320
          Width = 30
          Height = 25
          Caption = '26.'
        end
        object EditP26: TEdit
          Left = 504
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 125
          Text = '0.000'
        end
        object Edit26: TEdit
          Left = 600
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 126
          Text = '0.000'
        end
        object EditL26: TEdit
          Left = 696
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 127
          Text = '0.000'
        end
        object ComboBox26: TComboBox
          Left = 784
          Top = 320
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 128
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button27: TButton
          Left = 867
          Top = 320
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 129
          OnClick = Button27Click
        end
        object Label106: TLabel
          Left = 472
          Top = 352
          Width = 30
          Height = 25
          Caption = '27.'
        end
        object EditP27: TEdit
          Left = 504
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 130
          Text = '0.000'
        end
        object Edit27: TEdit
          Left = 600
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 131
          Text = '0.000'
        end
        object EditL27: TEdit
          Left = 696
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 132
          Text = '0.000'
        end
        object ComboBox27: TComboBox
          Left = 784
          Top = 352
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 133
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button28: TButton
          Left = 867
          Top = 352
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 134
          OnClick = Button28Click
        end
        object Label107: TLabel
          Left = 472
          Top = 384
          Width = 30
          Height = 25
          Caption = '28.'
        end
        object EditP28: TEdit
          Left = 504
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 135
          Text = '0.000'
        end
        object Edit28: TEdit
          Left = 600
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 136
          Text = '0.000'
        end
        object EditL28: TEdit
          Left = 696
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 137
          Text = '0.000'
        end
        object ComboBox28: TComboBox
          Left = 784
          Top = 384
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 138
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button29: TButton
          Left = 867
          Top = 384
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 139
          OnClick = Button29Click
        end
        object Label108: TLabel
          Left = 472
          Top = 416
          Width = 30
          Height = 25
          Caption = '29.'
        end
        object EditP29: TEdit
          Left = 504
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 140
          Text = '0.000'
        end
        object Edit29: TEdit
          Left = 600
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 141
          Text = '0.000'
        end
        object EditL29: TEdit
          Left = 696
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 142
          Text = '0.000'
        end
        object ComboBox29: TComboBox
          Left = 784
          Top = 416
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 143
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button30: TButton
          Left = 867
          Top = 416
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 144
          OnClick = Button30Click
        end
        object Label109: TLabel
          Left = 472
          Top = 448
          Width = 30
          Height = 25
          Caption = '30.'
        end
        object EditP30: TEdit
          Left = 504
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 145
          Text = '0.000'
        end
        object Edit30: TEdit
          Left = 600
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 146
          Text = '0.000'
        end
        object EditL30: TEdit
          Left = 696
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 147
          Text = '0.000'
        end
        object ComboBox30: TComboBox
          Left = 784
          Top = 448
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 148
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button31: TButton
          Left = 867
          Top = 448
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 149
          OnClick = Button31Click
        end
        object Label110: TLabel
          Left = 472
          Top = 480
          Width = 30
          Height = 25
          Caption = '31.'
        end
        object EditP31: TEdit
          Left = 504
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 150
          Text = '0.000'
        end
        object Edit31: TEdit
          Left = 600
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 151
          Text = '0.000'
        end
        object EditL31: TEdit
          Left = 696
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 152
          Text = '0.000'
        end
        object ComboBox31: TComboBox
          Left = 784
          Top = 480
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 153
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button32: TButton
          Left = 867
          Top = 480
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 154
          OnClick = Button32Click
        end
        object Label111: TLabel
          Left = 472
          Top = 512
          Width = 30
          Height = 25
          Caption = '32.'
        end
        object EditP32: TEdit
          Left = 504
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 155
          Text = '0.000'
        end
        object Edit32: TEdit
          Left = 600
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 156
          Text = '0.000'
        end
        object EditL32: TEdit
          Left = 696
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 157
          Text = '0.000'
        end
        object ComboBox32: TComboBox
          Left = 784
          Top = 512
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 158
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button33: TButton
          Left = 867
          Top = 512
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 159
          OnClick = Button33Click
        end
      end
      object TabSheet2: TTabSheet
        Caption = '33-60'
        object Label9: TLabel
          Left = 48
          Top = 0
          Width = 30
          Height = 25
          Caption = #39044#35774#20540
        end
        object Label56: TLabel
          Left = 136
          Top = 0
          Width = 30
          Height = 25
          Caption = #19978#38480#20540
        end
        object Label57: TLabel
          Left = 232
          Top = 0
          Width = 30
          Height = 25
          Caption = #19979#38480#20540
        end
        object Label43: TLabel
          Left = 320
          Top = 0
          Width = 20
          Height = 25
          Caption = #31867#22411
        end
        object Label112: TLabel
          Left = 8
          Top = 32
          Width = 30
          Height = 25
          Caption = '33.'
        end
        object EditP33: TEdit
          Left = 48
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 160
          Text = '0.000'
        end
        object Edit33: TEdit
          Left = 136
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 161
          Text = '0.000'
        end
        object EditL33: TEdit
          Left = 232
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 162
          Text = '0.000'
        end
        object ComboBox33: TComboBox
          Left = 320
          Top = 32
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 163
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button34: TButton
          Left = 403
          Top = 32
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 164
          OnClick = Button34Click
        end
        object Label113: TLabel
          Left = 8
          Top = 64
          Width = 30
          Height = 25
          Caption = '34.'
        end
        object EditP34: TEdit
          Left = 48
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 165
          Text = '0.000'
        end
        object Edit34: TEdit
          Left = 136
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 166
          Text = '0.000'
        end
        object EditL34: TEdit
          Left = 232
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 167
          Text = '0.000'
        end
        object ComboBox34: TComboBox
          Left = 320
          Top = 64
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 168
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button35: TButton
          Left = 403
          Top = 64
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 169
          OnClick = Button35Click
        end
        object Label114: TLabel
          Left = 8
          Top = 96
          Width = 30
          Height = 25
          Caption = '35.'
        end
        object EditP35: TEdit
          Left = 48
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 170
          Text = '0.000'
        end
        object Edit35: TEdit
          Left = 136
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 171
          Text = '0.000'
        end
        object EditL35: TEdit
          Left = 232
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 172
          Text = '0.000'
        end
        object ComboBox35: TComboBox
          Left = 320
          Top = 96
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 173
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button36: TButton
          Left = 403
          Top = 96
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 174
          OnClick = Button36Click
        end
        object Label115: TLabel
          Left = 8
          Top = 128
          Width = 30
          Height = 25
          Caption = '36.'
        end
        object EditP36: TEdit
          Left = 48
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 175
          Text = '0.000'
        end
        object Edit36: TEdit
          Left = 136
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 176
          Text = '0.000'
        end
        object EditL36: TEdit
          Left = 232
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 177
          Text = '0.000'
        end
        object ComboBox36: TComboBox
          Left = 320
          Top = 128
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 178
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button37: TButton
          Left = 403
          Top = 128
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 179
          OnClick = Button37Click
        end
        object Label116: TLabel
          Left = 8
          Top = 160
          Width = 30
          Height = 25
          Caption = '37.'
        end
        object EditP37: TEdit
          Left = 48
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 180
          Text = '0.000'
        end
        object Edit37: TEdit
          Left = 136
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 181
          Text = '0.000'
        end
        object EditL37: TEdit
          Left = 232
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 182
          Text = '0.000'
        end
        object ComboBox37: TComboBox
          Left = 320
          Top = 160
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 183
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button38: TButton
          Left = 403
          Top = 160
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 184
          OnClick = Button38Click
        end
        object Label117: TLabel
          Left = 8
          Top = 192
          Width = 30
          Height = 25
          Caption = '38.'
        end
        object EditP38: TEdit
          Left = 48
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 185
          Text = '0.000'
        end
        object Edit38: TEdit
          Left = 136
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 186
          Text = '0.000'
        end
        object EditL38: TEdit
          Left = 232
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 187
          Text = '0.000'
        end
        object ComboBox38: TComboBox
          Left = 320
          Top = 192
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 188
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button39: TButton
          Left = 403
          Top = 192
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 189
          OnClick = Button39Click
        end
        object Label118: TLabel
          Left = 8
          Top = 224
          Width = 30
          Height = 25
          Caption = '39.'
        end
        object EditP39: TEdit
          Left = 48
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 190
          Text = '0.000'
        end
        object Edit39: TEdit
          Left = 136
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 191
          Text = '0.000'
        end
        object EditL39: TEdit
          Left = 232
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 192
          Text = '0.000'
        end
        object ComboBox39: TComboBox
          Left = 320
          Top = 224
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 193
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button40: TButton
          Left = 403
          Top = 224
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 194
          OnClick = Button40Click
        end
        object Label119: TLabel
          Left = 8
          Top = 256
          Width = 30
          Height = 25
          Caption = '40.'
        end
        object EditP40: TEdit
          Left = 48
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 195
          Text = '0.000'
        end
        object Edit40: TEdit
          Left = 136
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 196
          Text = '0.000'
        end
        object EditL40: TEdit
          Left = 232
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 197
          Text = '0.000'
        end
        object ComboBox40: TComboBox
          Left = 320
          Top = 256
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 198
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button41: TButton
          Left = 403
          Top = 256
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 199
          OnClick = Button41Click
        end
        object Label120: TLabel
          Left = 8
          Top = 288
          Width = 30
          Height = 25
          Caption = '41.'
        end
        object EditP41: TEdit
          Left = 48
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 200
          Text = '0.000'
        end
        object Edit41: TEdit
          Left = 136
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 201
          Text = '0.000'
        end
        object EditL41: TEdit
          Left = 232
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 202
          Text = '0.000'
        end
        object ComboBox41: TComboBox
          Left = 320
          Top = 288
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 203
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button42: TButton
          Left = 403
          Top = 288
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 204
          OnClick = Button42Click
        end
        object Label121: TLabel
          Left = 8
          Top = 320
          Width = 30
          Height = 25
          Caption = '42.'
        end
        object EditP42: TEdit
          Left = 48
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 205
          Text = '0.000'
        end
        object Edit42: TEdit
          Left = 136
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 206
          Text = '0.000'
        end
        object EditL42: TEdit
          Left = 232
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 207
          Text = '0.000'
        end
        object ComboBox42: TComboBox
          Left = 320
          Top = 320
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 208
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button43: TButton
          Left = 403
          Top = 320
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 209
          OnClick = Button43Click
        end
        object Label122: TLabel
          Left = 8
          Top = 352
          Width = 30
          Height = 25
          Caption = '43.'
        end
        object EditP43: TEdit
          Left = 48
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 210
          Text = '0.000'
        end
        object Edit43: TEdit
          Left = 136
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 211
          Text = '0.000'
        end
        object EditL43: TEdit
          Left = 232
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 212
          Text = '0.000'
        end
        object ComboBox43: TComboBox
          Left = 320
          Top = 352
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 213
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button44: TButton
          Left = 403
          Top = 352
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 214
          OnClick = Button44Click
        end
        object Label123: TLabel
          Left = 8
          Top = 384
          Width = 30
          Height = 25
          Caption = '44.'
        end
        object EditP44: TEdit
          Left = 48
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 215
          Text = '0.000'
        end
        object Edit44: TEdit
          Left = 136
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 216
          Text = '0.000'
        end
        object EditL44: TEdit
          Left = 232
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 217
          Text = '0.000'
        end
        object ComboBox44: TComboBox
          Left = 320
          Top = 384
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 218
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button45: TButton
          Left = 403
          Top = 384
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 219
          OnClick = Button45Click
        end
        object Label124: TLabel
          Left = 8
          Top = 416
          Width = 30
          Height = 25
          Caption = '45.'
        end
        object EditP45: TEdit
          Left = 48
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 220
          Text = '0.000'
        end
        object Edit45: TEdit
          Left = 136
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 221
          Text = '0.000'
        end
        object EditL45: TEdit
          Left = 232
          Top = 416
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 222
          Text = '0.000'
        end
        object ComboBox45: TComboBox
          Left = 320
          Top = 416
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 223
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button46: TButton
          Left = 403
          Top = 416
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 224
          OnClick = Button46Click
        end
        object Label125: TLabel
          Left = 8
          Top = 448
          Width = 30
          Height = 25
          Caption = '46.'
        end
        object EditP46: TEdit
          Left = 48
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 225
          Text = '0.000'
        end
        object Edit46: TEdit
          Left = 136
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 226
          Text = '0.000'
        end
        object EditL46: TEdit
          Left = 232
          Top = 448
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 227
          Text = '0.000'
        end
        object ComboBox46: TComboBox
          Left = 320
          Top = 448
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 228
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button47: TButton
          Left = 403
          Top = 448
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 229
          OnClick = Button47Click
        end
        object Label126: TLabel
          Left = 8
          Top = 480
          Width = 30
          Height = 25
          Caption = '47.'
        end
        object EditP47: TEdit
          Left = 48
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 230
          Text = '0.000'
        end
        object Edit47: TEdit
          Left = 136
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 231
          Text = '0.000'
        end
        object EditL47: TEdit
          Left = 232
          Top = 480
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 232
          Text = '0.000'
        end
        object ComboBox47: TComboBox
          Left = 320
          Top = 480
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 233
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button48: TButton
          Left = 403
          Top = 480
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 234
          OnClick = Button48Click
        end
        object Label127: TLabel
          Left = 8
          Top = 512
          Width = 30
          Height = 25
          Caption = '48.'
        end
        object EditP48: TEdit
          Left = 48
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 235
          Text = '0.000'
        end
        object Edit48: TEdit
          Left = 136
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 236
          Text = '0.000'
        end
        object EditL48: TEdit
          Left = 232
          Top = 512
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 237
          Text = '0.000'
        end
        object ComboBox48: TComboBox
          Left = 320
          Top = 512
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 238
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button49: TButton
          Left = 403
          Top = 512
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 239
          OnClick = Button49Click
        end
        object Label40: TLabel
          Left = 520
          Top = 0
          Width = 30
          Height = 25
          Caption = #39044#35774#20540
        end
        object Label58: TLabel
          Left = 608
          Top = 0
          Width = 30
          Height = 25
          Caption = #19978#38480#20540
        end
        object Label59: TLabel
          Left = 696
          Top = 0
          Width = 30
          Height = 25
          Caption = #19979#38480#20540
        end
        object Label76: TLabel
          Left = 784
          Top = 0
          Width = 20
          Height = 25
          Caption = #31867#22411
        end
        object Label128: TLabel
          Left = 488
          Top = 32
          Width = 30
          Height = 25
          Caption = '49.'
        end
        object EditP49: TEdit
          Left = 520
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 240
          Text = '0.000'
        end
        object Edit49: TEdit
          Left = 608
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 241
          Text = '0.000'
        end
        object EditL49: TEdit
          Left = 696
          Top = 32
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 242
          Text = '0.000'
        end
        object ComboBox49: TComboBox
          Left = 784
          Top = 32
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 243
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button50: TButton
          Left = 867
          Top = 32
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 244
          OnClick = Button50Click
        end
        object Label129: TLabel
          Left = 488
          Top = 64
          Width = 30
          Height = 25
          Caption = '50.'
        end
        object EditP50: TEdit
          Left = 520
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 245
          Text = '0.000'
        end
        object Edit50: TEdit
          Left = 608
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 246
          Text = '0.000'
        end
        object EditL50: TEdit
          Left = 696
          Top = 64
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 247
          Text = '0.000'
        end
        object ComboBox50: TComboBox
          Left = 784
          Top = 64
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 248
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button51: TButton
          Left = 867
          Top = 64
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 249
          OnClick = Button51Click
        end
        object Label130: TLabel
          Left = 488
          Top = 96
          Width = 30
          Height = 25
          Caption = '51.'
        end
        object EditP51: TEdit
          Left = 520
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 250
          Text = '0.000'
        end
        object Edit51: TEdit
          Left = 608
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 251
          Text = '0.000'
        end
        object EditL51: TEdit
          Left = 696
          Top = 96
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 252
          Text = '0.000'
        end
        object ComboBox51: TComboBox
          Left = 784
          Top = 96
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 253
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button52: TButton
          Left = 867
          Top = 96
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 254
          OnClick = Button52Click
        end
        object Label131: TLabel
          Left = 488
          Top = 128
          Width = 30
          Height = 25
          Caption = '52.'
        end
        object EditP52: TEdit
          Left = 520
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 255
          Text = '0.000'
        end
        object Edit52: TEdit
          Left = 608
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 256
          Text = '0.000'
        end
        object EditL52: TEdit
          Left = 696
          Top = 128
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 257
          Text = '0.000'
        end
        object ComboBox52: TComboBox
          Left = 784
          Top = 128
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 258
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button53: TButton
          Left = 867
          Top = 128
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 259
          OnClick = Button53Click
        end
        object Label132: TLabel
          Left = 488
          Top = 160
          Width = 30
          Height = 25
          Caption = '53.'
        end
        object EditP53: TEdit
          Left = 520
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 260
          Text = '0.000'
        end
        object Edit53: TEdit
          Left = 608
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 261
          Text = '0.000'
        end
        object EditL53: TEdit
          Left = 696
          Top = 160
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 262
          Text = '0.000'
        end
        object ComboBox53: TComboBox
          Left = 784
          Top = 160
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 263
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button54: TButton
          Left = 867
          Top = 160
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 264
          OnClick = Button54Click
        end
        object Label133: TLabel
          Left = 488
          Top = 192
          Width = 30
          Height = 25
          Caption = '54.'
        end
        object EditP54: TEdit
          Left = 520
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 265
          Text = '0.000'
        end
        object Edit54: TEdit
          Left = 608
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 266
          Text = '0.000'
        end
        object EditL54: TEdit
          Left = 696
          Top = 192
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 267
          Text = '0.000'
        end
        object ComboBox54: TComboBox
          Left = 784
          Top = 192
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 268
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button55: TButton
          Left = 867
          Top = 192
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 269
          OnClick = Button55Click
        end
        object Label134: TLabel
          Left = 488
          Top = 224
          Width = 30
          Height = 25
          Caption = '55.'
        end
        object EditP55: TEdit
          Left = 520
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 270
          Text = '0.000'
        end
        object Edit55: TEdit
          Left = 608
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 271
          Text = '0.000'
        end
        object EditL55: TEdit
          Left = 696
          Top = 224
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 272
          Text = '0.000'
        end
        object ComboBox55: TComboBox
          Left = 784
          Top = 224
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 273
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button56: TButton
          Left = 867
          Top = 224
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 274
          OnClick = Button56Click
        end
        object Label135: TLabel
          Left = 488
          Top = 256
          Width = 30
          Height = 25
          Caption = '56.'
        end
        object EditP56: TEdit
          Left = 520
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 275
          Text = '0.000'
        end
        object Edit56: TEdit
          Left = 608
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 276
          Text = '0.000'
        end
        object EditL56: TEdit
          Left = 696
          Top = 256
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 277
          Text = '0.000'
        end
        object ComboBox56: TComboBox
          Left = 784
          Top = 256
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 278
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button57: TButton
          Left = 867
          Top = 256
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 279
          OnClick = Button57Click
        end
        object Label136: TLabel
          Left = 488
          Top = 288
          Width = 30
          Height = 25
          Caption = '57.'
        end
        object EditP57: TEdit
          Left = 520
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 280
          Text = '0.000'
        end
        object Edit57: TEdit
          Left = 608
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 281
          Text = '0.000'
        end
        object EditL57: TEdit
          Left = 696
          Top = 288
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 282
          Text = '0.000'
        end
        object ComboBox57: TComboBox
          Left = 784
          Top = 288
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 283
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button58: TButton
          Left = 867
          Top = 288
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 284
          OnClick = Button58Click
        end
        object Label137: TLabel
          Left = 488
          Top = 320
          Width = 30
          Height = 25
          Caption = '58.'
        end
        object EditP58: TEdit
          Left = 520
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 285
          Text = '0.000'
        end
        object Edit58: TEdit
          Left = 608
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 286
          Text = '0.000'
        end
        object EditL58: TEdit
          Left = 696
          Top = 320
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 287
          Text = '0.000'
        end
        object ComboBox58: TComboBox
          Left = 784
          Top = 320
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 288
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button59: TButton
          Left = 867
          Top = 320
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 289
          OnClick = Button59Click
        end
        object Label138: TLabel
          Left = 488
          Top = 352
          Width = 30
          Height = 25
          Caption = '59.'
        end
        object EditP59: TEdit
          Left = 520
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 290
          Text = '0.000'
        end
        object Edit59: TEdit
          Left = 608
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 291
          Text = '0.000'
        end
        object EditL59: TEdit
          Left = 696
          Top = 352
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 292
          Text = '0.000'
        end
        object ComboBox59: TComboBox
          Left = 784
          Top = 352
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 293
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button60: TButton
          Left = 867
          Top = 352
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 294
          OnClick = Button60Click
        end
        object Label139: TLabel
          Left = 488
          Top = 384
          Width = 30
          Height = 25
          Caption = '60.'
        end
        object EditP60: TEdit
          Left = 520
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 295
          Text = '0.000'
        end
        object Edit60: TEdit
          Left = 608
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 296
          Text = '0.000'
        end
        object EditL60: TEdit
          Left = 696
          Top = 384
          Width = 81
          Height = 27
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -14
          Font.Name = #24494#36719#38597#40657
          Font.Style = [fsBold]
          ParentFont = False
          TabOrder = 297
          Text = '0.000'
        end
        object ComboBox60: TComboBox
          Left = 784
          Top = 384
          Width = 80
          Height = 25
          Font.Charset = 134
          Font.Color = clWindowText
          Font.Height = -12
          Font.Name = #24494#36719#38597#40657
          Font.Style = []
          ItemHeight = 17
          ParentFont = False
          TabOrder = 298
          Text = '1/5um'
          Items.Strings = (
            '1/5um'
            '0.2/0.5um')
        end
        object Button61: TButton
          Left = 867
          Top = 384
          Width = 50
          Height = 25
          Caption = #35774#32622
          TabOrder = 299
          OnClick = Button61Click
        end
      end
    end
    object Label78: TLabel
      Left = 176
      Top = 24
      Width = 90
      Height = 16
      Caption = #35835#21462#25968#25454#38388#38548#26102#38388#65306
      Font.Charset = 134
      Font.Color = clWindow
      Font.Height = -12
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Edit61: TEdit
      Left = 312
      Top = 24
      Width = 81
      Height = 27
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -14
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 0
      Text = '100'
    end
    object Label79: TLabel
      Left = 400
      Top = 24
      Width = 20
      Height = 16
      Caption = 'ms'
      Font.Charset = 134
      Font.Color = clWindow
      Font.Height = -12
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Label77: TLabel
      Left = 440
      Top = 24
      Width = 70
      Height = 16
      Caption = #21457#36865#35774#32622#21327#35758#65306
      Font.Charset = 134
      Font.Color = clWindow
      Font.Height = -12
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
    end
    object ComboBox61: TComboBox
      Left = 552
      Top = 24
      Width = 65
      Height = 25
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -14
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ItemHeight = 17
      ParentFont = False
      TabOrder = 1
      Text = 'OFF'
      Items.Strings = (
        'OFF'
        'ON')
    end
    object Button1: TButton
      Left = 640
      Top = 24
      Width = 283
      Height = 33
      Caption = #20840#37096#36890#36947#19982#36890#36947'1'#19968#33268
      Font.Charset = 134
      Font.Color = clWindowText
      Font.Height = -14
      Font.Name = #24494#36719#38597#40657
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 2
      OnClick = Button1Click
    end
  end
end
